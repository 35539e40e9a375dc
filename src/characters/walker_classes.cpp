/*
 * Puts the walking, attack and spinning behaviours into the class registry, each under a string
 * equal to its C++ class name.
 */
#include "characters/walker_classes.h"

#include "characters/attak_foot_script.h"
#include "characters/attak_punch_script.h"
#include "characters/charachter_walking_sound_control.h"
#include "characters/character_movement.h"
#include "characters/character_movement_with_pause.h"
#include "characters/move_obj.h"
#include "characters/vert.h"
#include "engine/reflection.h"

namespace bh {

void RegisterWalkerClasses() {
    // The flag lasts as long as the process, so the classes are registered once however many
    // callers there are.
    static bool done = false;
    if (done) return;
    done = true;
    Registry::Register<CharacterMovement>("CharacterMovement");
    Registry::Register<CharacterMovementWithPause>("CharacterMovementWithPause");
    // The string is the registered name, so its spelling has to stay as it is.
    Registry::Register<CharachterWalkingSoundControl>("CharachterWalkingSoundControl");
    Registry::Register<MoveObj>("MoveObj");
    Registry::Register<AttakFootScript>("AttakFootScript");
    Registry::Register<AttakPunchScript>("AttakPunchScript");
    Registry::Register<Vert>("Vert");
}

}  // namespace bh
