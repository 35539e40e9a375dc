/*
 * Finds the Animator beside it on the first frame and keeps a reference; both operations then go
 * through SetAttack, which writes the bool on it.
 */
#include "characters/attak_foot_script.h"

#include "engine/log.h"

namespace bh {

// A missing Animator is only a warning: the reference stays empty and SetAttack returns early.
void AttakFootScript::OnFirstFrame() {
    m_Animator = Owner()->Get<Animator>();
    if (!m_Animator)
        Log::Warning("AttakFootScript on " + Owner()->Path() +
                     ": no Animator on the object, so the attack is not shown");
}

void AttakFootScript::AttakFootPlay() {
    SetAttack(true);
}

void AttakFootScript::AttakFootStop() {
    SetAttack(false);
}

// Before the first frame (or without an Animator) there is nothing to switch; say so.
void AttakFootScript::SetAttack(bool on) {
    if (!m_Animator) {
        Log::Warning("AttakFootScript on " + Owner()->Path() +
                     ": no Animator found yet, so \"FootAttack\" stays as it is");
        return;
    }
    // Sets the value rather than toggling it, so a repeated call changes nothing.
    m_Animator->SetBool("FootAttack", on);
}

void AttakFootScript::Bind(ClassBinder<AttakFootScript>& b) {
    b.Operation("AttakFootPlay", &AttakFootScript::AttakFootPlay)
        .Operation("AttakFootStop", &AttakFootScript::AttakFootStop);
}

}  // namespace bh
