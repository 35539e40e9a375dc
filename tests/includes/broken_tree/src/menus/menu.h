#pragma once
#include "engine/scene.h"
#include "core/game.h"
#include "services/ads.h"
