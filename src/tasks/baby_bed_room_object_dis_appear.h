#pragma once
// Hides the baby-room objects while the baby is in the living-room corner, and shows them again
// as soon as it leaves.

#include <vector>

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class BabyBedRoomObjectDisAppear : public Behaviour {
  public:
    std::vector<Ref<SceneObject>> BabyRoomObjects;

    void OnFrame() override;

    static void Bind(ClassBinder<BabyBedRoomObjectDisAppear>& b);
};

}  // namespace bh
