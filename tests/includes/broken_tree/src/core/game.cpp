#include "core/game.h"
#include "platform/system/log.h"
#include "../platform/scene/engine.h"
#include <SDL2/SDL.h>
#include <sqlite3.h>
#include <vector>
