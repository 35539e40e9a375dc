/*
 * Adds one degree to the owner's Y rotation at each frame callback.
 */
#include "characters/vert.h"

#include <glm/glm.hpp>

namespace bh {

void Vert::OnFrame() {
    Owner()->Rotate(glm::vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace bh
