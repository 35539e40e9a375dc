#pragma once
// The scene's directional light (the sun through the windows) and its ambient fill. It shines
// along its object's forward direction (+Z). A scene without one gets a soft default.

#include <glm/glm.hpp>

#include "../scene/component.h"
#include "../scene/registry.h"

namespace bh {

class Light : public Component {
  public:
    glm::vec4 color{1.0f, 0.97f, 0.9f, 1.0f};
    float intensity = 1.0f;
    glm::vec4 ambientColor{0.55f, 0.58f, 0.65f, 1.0f};

    // The first live light in scene order, nullptr when none.
    static Light* Main();
    glm::vec3 Direction() const;  // where the light travels, in world space

    static void Bind(ClassBinder<Light>& b);
};

}  // namespace bh
