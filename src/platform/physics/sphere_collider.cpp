/*
 * Places a sphere in the world from its local centre and radius, and lets the registry read and
 * write that radius.
 */
#include "platform/physics/sphere_collider.h"

#include <algorithm>

#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

namespace bh {

WorldShape SphereCollider::MakeShape() const {
    if (!Owner()) return MakeSphere(center, radius);
    glm::vec3 s = glm::abs(Owner()->LossyScale());
    // The absolute scale keeps a mirrored axis from shrinking the sphere: radius 0.5 under scale
    // (1, -3, 2) gives 1.5.
    return MakeSphere(Owner()->TransformPoint(center), radius * std::max({s.x, s.y, s.z}));
}

void SphereCollider::SizeKey(glm::vec4* a, glm::vec4* b) const {
    *a = glm::vec4(center, radius);
    *b = glm::vec4(0.0f);
}

void SphereCollider::Bind(ClassBinder<SphereCollider>& b) {
    BindCommon(b);
    b.Property<float>(
        "radius", [](const SphereCollider& c) { return c.radius; },
        [](SphereCollider& c, const float& v) {
            c.radius = CheckedExtent(v, "radius", c);
            c.ShapeEdited();
        });
}

}  // namespace bh
