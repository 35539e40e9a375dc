#pragma once
// Switches a character's punch on and off through the bool "PunchAttack" of the
// animation state machine on its object; widgets or events call the two operations.

#include "engine/animation.h"
#include "engine/reflection.h"
#include "engine/scene.h"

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
