#pragma once
// Switches a character's kick on and off through the bool "FootAttack" of the
// animation state machine on its object; widgets or events call the two operations.

#include "engine/animation.h"
#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class AttakFootScript : public Behaviour {
  public:
    void OnFirstFrame() override;

    void AttakFootPlay();
    void AttakFootStop();

    static void Bind(ClassBinder<AttakFootScript>& b);

  private:
    void SetAttack(bool on);

    Ref<Animator> m_Animator;
};

}  // namespace bh
