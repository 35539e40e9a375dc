// Compiled with the game's include paths by the test includes.game_view: the API resolves, the
// engine's internals do not.
#include "engine/log.h"
#include "platform/system/log.h"
