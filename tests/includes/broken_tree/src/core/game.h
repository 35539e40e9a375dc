#pragma once
#include "engine/scene.h"
#include "services/ads.h"
