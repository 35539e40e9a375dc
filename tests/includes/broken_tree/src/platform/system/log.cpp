#include "platform/ui/ui_text.h"
