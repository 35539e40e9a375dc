#pragma once
// A sphere-shaped collider. The radius scales with the largest axis of the object's lossy scale.

#include "platform/collider.h"

namespace bh {

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;

    WorldShape Shape() const override;
    static void Bind(ClassBinder<SphereCollider>& b);
};

}  // namespace bh
