#pragma once
// Holds a picture at a fixed opacity, whatever else changes its colour.

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class OpacityChange : public Behaviour {
  public:
    float TransperancyRate = 0.0f;  // 0 transparent .. 1 opaque
    Ref<SceneObject> bg;            // carries the image

    void OnFrame() override;

    static void Bind(ClassBinder<OpacityChange>& b);
};

}  // namespace bh
