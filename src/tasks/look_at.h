#pragma once
// The guidance arrow: every frame it turns toward the active objective marker ("Target"), else
// the finish marker ("Finish"), else the level's key object ("ToyPick"); with none of them
// active it hides itself until the level controller shows it again. When the target lies in
// another room than the baby, the arrow points at the next doorway on the way there instead of
// through the walls (the house's RoomGraph knows the way). It turns after the camera has moved,
// since it hangs from the camera.

#include <glm/glm.hpp>

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class LookAt : public Behaviour {
  public:
    void OnLateFrame() override;

    // The arrow's target by the rule above; nullptr when none is active.
    static SceneObject* FindTarget();
    // Where the guidance turns toward for a target: the next doorway on the way from the baby
    // (this object's own place when there is no baby), or the target itself.
    glm::vec3 Aim(const glm::vec3& target) const;

    static void Bind(ClassBinder<LookAt>& b);

  private:
    Ref<SceneObject> parkings;
};

}  // namespace bh
