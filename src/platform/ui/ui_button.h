#pragma once
// A button: a pointer going down and up on it is a click, which runs its bound operations. It is
// reached through the image on its object (or a child's graphic); without any graphic on its object
// its own rect takes the touches. A button that is not interactable still blocks what is under it.

#include <glm/glm.hpp>
#include <vector>

#include "../scene/component.h"
#include "../scene/event_binding.h"
#include "../scene/registry.h"

namespace bh {

class Button : public Component {
  public:
    bool interactable = true;
    std::vector<EventBinding> onClick;
    // Run when a pointer goes down on the button and when that pointer lifts (wherever it is
    // then), for buttons that act while held, such as pedals.
    std::vector<EventBinding> onPointerDown;
    std::vector<EventBinding> onPointerUp;
    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Held down by a pointer that is still over it (and not scrolling a list).
    bool IsPressed() const;
    // The tint the renderer multiplies the button's image by.
    glm::vec4 Tint() const;
    // Runs the click's bindings, as a tap would; nothing when not interactable or not live.
    void Click();

    static void Bind(ClassBinder<Button>& b);
};

}  // namespace bh
