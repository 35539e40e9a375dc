#include "platform/scene/engine.h"
#include "platform/ui/ui_text.h"
#include "missing.h"
