#pragma once
// Something in the house a child can tap: a tap on the screen that no button took is cast as a ray
// from the main camera, and the nearest collider it meets (trigger volumes included, so a toy can
// carry a generous tap area) runs the bindings of the TapTarget on its object or the nearest
// ancestor that has one.

#include <glm/glm.hpp>
#include <vector>

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

template <class T>
class ClassBinder;

class TapTarget : public Behaviour {
  public:
    std::vector<EventBinding> onTap;

    // The world tap handler: finds what lies under the screen point and taps it. True when a live
    // tap target took it.
    static bool TapAt(glm::vec2 screenPixel);
    // Runs the bindings as a tap on it would (the driver and the monkey reach it by name).
    void Tap();

    static void Bind(ClassBinder<TapTarget>& b);
};

}  // namespace bh
