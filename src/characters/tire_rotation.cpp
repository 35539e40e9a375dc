/*
 * Adds a fixed angle to the owner's X rotation at each frame callback.
 */
#include "characters/tire_rotation.h"

namespace bh {

void TireRotation::OnFrame() {
    Owner()->Rotate(glm::vec3(kDegreesPerFrame, 0.0f, 0.0f));
}

}  // namespace bh
