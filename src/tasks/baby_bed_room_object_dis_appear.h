#pragma once
// Hides the baby-room objects while the baby is in the living-room corner, and shows them again
// as soon as it leaves.

#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/object.h"
#include "platform/scene/registry.h"

namespace bh {

class BabyBedRoomObjectDisAppear : public Behaviour {
  public:
    std::vector<Ref<SceneObject>> BabyRoomObjects;

    void OnFrame() override;

    static void Bind(ClassBinder<BabyBedRoomObjectDisAppear>& b);
};

}  // namespace bh
