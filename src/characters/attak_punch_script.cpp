/*
 * Keeps the Animator found on the first frame and routes both operations through SetAttack, the
 * one place that writes the bool.
 */
#include "characters/attak_punch_script.h"

#include "engine/log.h"

namespace bh {

// Without an Animator the object carries on; the empty reference is what SetAttack tests later.
void AttakPunchScript::OnFirstFrame() {
    m_Animator = Owner()->Get<Animator>();
    if (!m_Animator)
        Log::Warning("AttakPunchScript on " + Owner()->Path() +
                     ": no Animator on the object, so the attack is not shown");
}

void AttakPunchScript::AttakPunchPlay() {
    SetAttack(true);
}

void AttakPunchScript::AttakPunchStop() {
    SetAttack(false);
}

// Before the first frame (or without an Animator) there is nothing to switch; say so.
void AttakPunchScript::SetAttack(bool on) {
    if (!m_Animator) {
        Log::Warning("AttakPunchScript on " + Owner()->Path() +
                     ": no Animator found yet, so \"PunchAttack\" stays as it is");
        return;
    }
    // Writes the wanted state instead of flipping it, so two plays need only one stop.
    m_Animator->SetBool("PunchAttack", on);
}

void AttakPunchScript::Bind(ClassBinder<AttakPunchScript>& b) {
    b.Operation("AttakPunchPlay", &AttakPunchScript::AttakPunchPlay)
        .Operation("AttakPunchStop", &AttakPunchScript::AttakPunchStop);
}

}  // namespace bh
