#pragma once
// Physics and movement: colliders and trigger volumes, the character mover, rigid bodies, the
// physics world's queries, the player's movement, navigation and vehicles.
//
// Part of the game's view of the engine (src/platform/api/engine/): the game's folders include
// only these headers. To offer the game another engine header, add its #include line to the
// header of its subsystem (for a new subsystem, add a header here and a row to the table in
// docs/architecture.md).
// Engine headers include one another by paths relative to themselves, as these do.

#include "../../physics/box_collider.h"
#include "../../physics/character_mover.h"
#include "../../physics/collider.h"
#include "../../physics/golden_section.h"
#include "../../physics/nav_agent.h"
#include "../../physics/physics_world.h"
#include "../../physics/player_movement.h"
#include "../../physics/rigid_body.h"
#include "../../physics/sphere_collider.h"
#include "../../physics/vehicle_controller.h"
