/*
 * Works out a button's tint and fires its click bindings. The pressed state is not stored:
 * IsPressed asks the UI system each time, so Tint has no flag to reset.
 */
#include "platform/ui/ui_button.h"

#include "platform/ui/ui_system.h"

namespace bh {

bool Button::IsPressed() const {
    return interactable && UiSystem::Get().IsHeld(Owner());
}

glm::vec4 Button::Tint() const {
    if (!interactable) return disabledColor;
    return IsPressed() ? pressedColor : normalColor;
}

void Button::Click() {
    // Click is also a bound operation, so it makes these checks itself.
    if (!interactable || !IsActiveAndEnabled()) return;
    FireAll(onClick);
}

void Button::Bind(ClassBinder<Button>& b) {
    b.Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Field("onPointerDown", &Button::onPointerDown)
        .Field("onPointerUp", &Button::onPointerUp)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Operation("Click", &Button::Click);
}

}  // namespace bh
