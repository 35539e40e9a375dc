#pragma once
// A box-shaped collider: `size` in the object's local units, centred on `center`.

#include <glm/glm.hpp>

#include "platform/collider.h"

namespace bh {

class BoxCollider : public Collider {
  public:
    glm::vec3 size{1.0f};

    WorldShape Shape() const override;
    static void Bind(ClassBinder<BoxCollider>& b);
};

}  // namespace bh
