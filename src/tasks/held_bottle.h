#pragma once
// The feeder in the baby's hand once it has been found: the child sees what the baby carries.
// (The clothes in hand follow ClotheInHand through the level controller.)

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class HeldBottle : public Behaviour {
  public:
    Ref<SceneObject> Bottle;  // the bottle held at the baby's side

    void OnFrame() override;

    static void Bind(ClassBinder<HeldBottle>& b);
};

}  // namespace bh
