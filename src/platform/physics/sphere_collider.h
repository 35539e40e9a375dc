#pragma once
// A sphere-shaped collider. The radius scales with the largest axis of the object's lossy scale.

#include "collider.h"

namespace bh {

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;

    static void Bind(ClassBinder<SphereCollider>& b);

  protected:
    WorldShape MakeShape() const override;
    void SizeKey(glm::vec4* a, glm::vec4* b) const override;
};

}  // namespace bh
