#pragma once
// The guidance arrow: every frame it turns toward the active objective marker ("Target"), else
// the finish marker ("Finish"), else the level's key object ("ToyPick"); with none of them
// active it hides itself until the level controller shows it again.

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/registry.h"

namespace bh {

class LookAt : public Behaviour {
  public:
    void OnFrame() override;

    static void Bind(ClassBinder<LookAt>& b);

  private:
    Ref<SceneObject> parkings;
};

}  // namespace bh
