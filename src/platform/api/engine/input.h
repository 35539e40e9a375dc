#pragma once
// Player input outside the widgets: virtual axes, keys and game controllers.
//
// Part of the game's view of the engine (src/platform/api/engine/): the game's folders include
// only these headers. To offer the game another engine header, add its #include line to the
// header of its subsystem (for a new subsystem, add a header here and a row to the table in
// docs/architecture.md).
// Engine headers include one another by paths relative to themselves, as these do.

#include "../../input/gamepad.h"
#include "../../input/input.h"
