/*
 * Turns the box's local centre and size into a world-space shape, and lets a bound "size" be
 * edited with each axis checked.
 */
#include "platform/physics/box_collider.h"

#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

namespace bh {

WorldShape BoxCollider::MakeShape() const {
    if (!Owner()) return MakeBox(center, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 0.5f * size);
    // The absolute scale keeps half extents positive on mirrored objects: size (2, 4, 6) at scale
    // (-1, 1, 2) gives (1, 2, 6).
    return MakeBox(Owner()->TransformPoint(center), Owner()->Rotation(),
                   0.5f * size * glm::abs(Owner()->LossyScale()));
}

void BoxCollider::SizeKey(glm::vec4* a, glm::vec4* b) const {
    *a = glm::vec4(center, 0.0f);
    *b = glm::vec4(size, 0.0f);
}

void BoxCollider::Bind(ClassBinder<BoxCollider>& b) {
    BindCommon(b);
    b.Property<glm::vec3>(
        "size", [](const BoxCollider& c) { return c.size; },
        [](BoxCollider& c, const glm::vec3& v) {
            for (int i = 0; i < 3; ++i)
                c.size[i] = CheckedExtent(v[i], "size", c);
            // Called after all three axes are stored, so the edit is announced once.
            c.ShapeEdited();
        });
}

}  // namespace bh
