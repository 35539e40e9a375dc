/*
 * Newcam, also bound as an operation, rotates TargetCamera by 90 degrees about y on each call;
 * with none set it only warns.
 */
#include "characters/switch_cam.h"

#include "engine/log.h"

namespace bh {

void SwitchCam::Newcam() {
    if (!TargetCamera) {
        Log::Warning("SwitchCam on " + Owner()->Path() + ": no TargetCamera to turn");
        return;
    }
    TargetCamera->Rotate(glm::vec3(0.0f, 90.0f, 0.0f));
}

void SwitchCam::Bind(ClassBinder<SwitchCam>& b) {
    b.Field("TargetCamera", &SwitchCam::TargetCamera).Operation("Newcam", &SwitchCam::Newcam);
}

}  // namespace bh
