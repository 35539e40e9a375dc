#pragma once
// Animation: the clip player and the state machine.
//
// Part of the game's view of the engine (src/platform/api/engine/): the game's folders include
// only these headers. To offer the game another engine header, add its #include line to the
// header of its subsystem (for a new subsystem, add a header here and a row to the table in
// docs/architecture.md).
// Engine headers include one another by paths relative to themselves, as these do.

#include "../../animation/animation.h"
#include "../../animation/animator.h"
