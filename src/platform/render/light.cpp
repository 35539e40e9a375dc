/*
 * Finds the first live light and takes its direction from its object, or a fixed downward slant,
 * not of unit length, without one.
 */
#include "platform/render/light.h"

#include "platform/scene/engine.h"

namespace bh {

Light* Light::Main() {
    return Engine::Get().FindFirstLive<Light>();
}

glm::vec3 Light::Direction() const {
    return Owner() ? Owner()->Forward() : glm::vec3(0.3f, -1.0f, 0.4f);
}

void Light::Bind(ClassBinder<Light>& b) {
    b.Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("ambientColor", &Light::ambientColor);
}

}  // namespace bh
