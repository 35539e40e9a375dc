#pragma once
// The gameplay camera's follower: it keeps behind and above the chosen baby's follow target,
// turning toward the target's heading and height with damping, and looks at it.

#include <vector>

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class SmoothFollow : public Behaviour {
  public:
    Ref<SceneObject> target;  // chosen on the first frame from CamTargets
    float distance = 20.0f;   // kept behind the target, horizontally
    float height = 5.0f;      // kept above the target
    float rotationDamping = 0.0f;
    float heightDamping = 0.0f;
    std::vector<Ref<SceneObject>> CamTargets;  // by character id

    void OnFirstFrame() override;
    void OnLateFrame() override;

    // Turns `current` toward `wanted` (degrees) the shorter way round by `fraction` (0 .. 1).
    static float TurnToward(float current, float wanted, float fraction);

    static void Bind(ClassBinder<SmoothFollow>& b);
};

}  // namespace bh
