#pragma once
// What a behaviour's pointer hooks receive: where the pointer is, in canvas units (1280x720
// reference, origin bottom left), and where its press began.

#include <glm/glm.hpp>

#include "../scene/object.h"
#include "../scene/scene_object.h"

namespace bh {

struct PointerEvent {
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};  // since the pointer's previous event
    glm::vec2 pressPosition{0.0f};
    int pointerId = 0;
    int clickCount = 0;  // 1 for a click, 2 for a quick second click on the same widget, ...
    int button = 0;      // 0 primary, 1 secondary
    Ref<SceneObject> pointerPress;  // the object that got the down
    bool dragging = false;
    glm::vec2 scrollDelta{0.0f};  // mouse wheel notches (OnScroll); +y rolls away from the player
};

}  // namespace bh
