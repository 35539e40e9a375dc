#pragma once
// Scene objects and behaviours: the context that owns the engine's parts, objects and their
// lifetime, components, the scene object and its transform, the behaviour base with its hooks, the
// engine (loads, queries, templates), shared assets and the seeded random source.
//
// Part of the game's view of the engine (src/platform/api/engine/): the game's folders include
// only these headers. To offer the game another engine header, add its #include line to the
// header of its subsystem (for a new subsystem, add a header here and a row to the table in
// docs/architecture.md).
// Engine headers include one another by paths relative to themselves, as these do.

#include "../../scene/assets.h"
#include "../../scene/behaviour.h"
#include "../../scene/component.h"
#include "../../scene/engine.h"
#include "../../scene/engine_context.h"
#include "../../scene/object.h"
#include "../../scene/random.h"
#include "../../scene/scene_object.h"
