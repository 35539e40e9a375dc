#pragma once
#include "../system/log.h"
#include "platform/scene/component.h"
