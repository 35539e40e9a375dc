#pragma once
// Spins a wheel model about its own X axis (its axle) by a fixed angle every frame.

#include "engine/scene.h"

namespace bh {

class TireRotation : public Behaviour {
  public:
    static constexpr float kDegreesPerFrame = 15.0f;  // per frame, not per second

    void OnFrame() override;
};

}  // namespace bh
