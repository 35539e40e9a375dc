#pragma once
#include "../../scene/engine.h"
#include "../../desktop/window.h"
#include "platform/ui/ui_text.h"
