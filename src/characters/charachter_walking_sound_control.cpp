/*
 * Decides anew on each frame whether the footsteps are heard, by muting or unmuting the source
 * rather than starting or stopping it.
 */
#include "characters/charachter_walking_sound_control.h"

#include "core/static_variables.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/physics.h"

namespace bh {

void CharachterWalkingSoundControl::OnFirstFrame() {
    if (!Owner()->Get<AudioSource>())
        Log::Warning("CharachterWalkingSoundControl on " + Owner()->Path() +
                     ": no AudioSource on the object, so there are no footsteps to switch");
    // Starts silent, before any movement has been looked at.
    SetMute(true);
}

void CharachterWalkingSoundControl::OnFrame() {
    // Either way of walking is enough; both must be absent for silence.
    SetMute(!StaticVariables::walking && !WalkingByKeys());
}

// The nearest PlayerMovement going upward decides alone: if it is disabled the answer is false,
// and those above it are not asked.
bool CharachterWalkingSoundControl::WalkingByKeys() const {
    for (const SceneObject* o = Owner(); o; o = o->Parent())
        if (const PlayerMovement* movement = o->Get<PlayerMovement>())
            return movement->IsActiveAndEnabled() && movement->WalkingByKeys();
    return false;
}

// Looked up each time: the source may be added or removed while the game runs.
void CharachterWalkingSoundControl::SetMute(bool mute) {
    if (AudioSource* source = Owner()->Get<AudioSource>()) source->SetMute(mute);
}

}  // namespace bh
