#pragma once
// A box-shaped collider: `size` in the object's local units, centred on `center`.

#include <glm/glm.hpp>

#include "collider.h"

namespace bh {

class BoxCollider : public Collider {
  public:
    glm::vec3 size{1.0f};

    static void Bind(ClassBinder<BoxCollider>& b);

  protected:
    WorldShape MakeShape() const override;
    void SizeKey(glm::vec4* a, glm::vec4* b) const override;
};

}  // namespace bh
