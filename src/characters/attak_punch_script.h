#pragma once
// Switches a character's punch on and off through the bool "PunchAttack" of the
// animation state machine on its object; widgets or events call the two operations.

#include "platform/animation/animator.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/object.h"
#include "platform/scene/registry.h"

namespace bh {

class AttakPunchScript : public Behaviour {
  public:
    void OnFirstFrame() override;

    void AttakPunchPlay();
    void AttakPunchStop();

    static void Bind(ClassBinder<AttakPunchScript>& b);

  private:
    void SetAttack(bool on);

    Ref<Animator> m_Animator;
};

}  // namespace bh
