/*
 * Forwards the driver's touches, wheel turns and widget queries to the shared UiSystem, with
 * Canvas and Text consulted directly for two of the queries.
 */
#include "app/drive_ui.h"

#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace bh {

void DriveUi::Down(glm::vec2 p, int id) {
    UiSystem::Get().HandlePointerDown(p, id);
}
void DriveUi::Move(glm::vec2 p, int id) {
    UiSystem::Get().HandlePointerMove(p, id);
}
void DriveUi::Up(glm::vec2 p, int id) {
    UiSystem::Get().HandlePointerUp(p, id);
}

void DriveUi::Wheel(glm::vec2 p, float notches) {
    UiSystem::Get().HandleWheel(p, glm::vec2(0.0f, notches));
}

bool DriveUi::IsWidget(const SceneObject* o) {
    return Canvas::Of(o) != nullptr;
}

glm::vec2 DriveUi::Centre(const SceneObject* o) {
    return UiSystem::Get().CenterOf(o);
}

// A null result has two meanings, told apart by the flag: false when the widget itself is reached,
// true when UiSystem calls it covered yet WidgetAt finds no widget at the point.
const SceneObject* DriveUi::CoveredBy(const SceneObject* widget, glm::vec2 point, bool* nothing) {
    *nothing = false;
    if (!UiSystem::Get().IsCovered(widget, point)) return nullptr;
    const SceneObject* top = UiSystem::Get().WidgetAt(point);
    *nothing = top == nullptr;
    return top;
}

std::vector<SceneObject*> DriveUi::WidgetsBoundTo(const std::string& call) {
    return UiSystem::Get().WidgetsBoundTo(call);
}

std::optional<std::string> DriveUi::TextOf(const SceneObject* o) {
    if (const Text* t = o->Get<Text>()) return t->GetText();
    return std::nullopt;
}

}  // namespace bh
