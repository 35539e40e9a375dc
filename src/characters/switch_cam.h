#pragma once
// The camera-turn button: each press turns the camera (or the rig it hangs on) a quarter turn
// about its own vertical axis; four presses bring it back.

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class SwitchCam : public Behaviour {
  public:
    Ref<SceneObject> TargetCamera;

    void Newcam();

    static void Bind(ClassBinder<SwitchCam>& b);
};

}  // namespace bh
