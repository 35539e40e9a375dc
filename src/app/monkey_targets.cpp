/*
 * Lists what can be touched at this moment by walking the engine's live widgets and keeping those
 * that are enabled, shown and hit at their centre. Buttons and toggles go through Consider, which
 * wants the centre uncovered; scroll views and sticks go through Lands, which also accepts a hit
 * on their own children. The lists hold raw object pointers, so they should be built afresh after
 * the scene changes.
 */
#include "app/monkey_targets.h"

#include <algorithm>

#include "characters/joystick.h"
#include "platform/scene/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_toggle.h"

namespace bh {
namespace {

std::string Calls(const std::vector<EventBinding>& bindings) {
    std::string out;
    for (const EventBinding& b : bindings)
        out += (out.empty() ? "" : ", ") + b.call;
    return out;
}

bool Reachable(const SceneObject* o, glm::vec2 centre) {
    return Canvas::IsShown(o) && !UiSystem::Get().IsCovered(o, centre);
}

// A widget with no bindings is still listed, its label being the bare path; with bindings the
// label ends like "(A.Open, B.Close)".
void Consider(std::vector<MonkeyTarget>& out, SceneObject* o,
              const std::vector<EventBinding>& bindings) {
    glm::vec2 centre = UiSystem::Get().CenterOf(o);
    if (!Reachable(o, centre)) return;
    std::string calls = Calls(bindings);
    MonkeyTarget target{o, centre, 0.0f, o->Path() + (calls.empty() ? "" : " (" + calls + ")"), {}};
    for (const EventBinding& b : bindings)
        target.calls.push_back(b.call);
    out.push_back(std::move(target));
}

// The touch at `point` lands on `o` or on something inside it.
bool Lands(const SceneObject* o, glm::vec2 point) {
    if (!Canvas::IsShown(o)) return false;
    // Climbs from the widget hit to its parents, so a button inside a scroll view counts as the
    // view. When nothing is hit the answer is false.
    for (const SceneObject* hit = UiSystem::Get().WidgetAt(point); hit; hit = hit->Parent())
        if (hit == o) return true;
    return false;
}

// Searches the whole label, so either the path or a bound call can match; capitals matter.
bool LeadsBack(const std::string& label) {
    return label.find("Back") != std::string::npos || label.find("Home") != std::string::npos;
}

}  // namespace

// Buttons come first, then toggles; a seeded choice depends on this order staying the same.
std::vector<MonkeyTarget> MonkeyTargets::Tappable() {
    std::vector<MonkeyTarget> out;
    const Engine& e = Engine::Get();
    for (Button* b : e.AllOf<Button>())
        if (b->IsActiveAndEnabled() && b->interactable) Consider(out, b->Owner(), b->onClick);
    for (Toggle* t : e.AllOf<Toggle>())
        if (t->IsActiveAndEnabled() && t->interactable)
            Consider(out, t->Owner(), t->onValueChanged);
    return out;
}

std::vector<MonkeyTarget> MonkeyTargets::WaysBack() {
    std::vector<MonkeyTarget> out = Tappable();
    out.erase(std::remove_if(out.begin(), out.end(),
                             [](const MonkeyTarget& t) { return !LeadsBack(t.label); }),
              out.end());
    return out;
}

std::vector<MonkeyTarget> MonkeyTargets::Scrollable() {
    std::vector<MonkeyTarget> out;
    for (ScrollView* s : Engine::Get().AllOf<ScrollView>()) {
        if (!s->IsActiveAndEnabled()) continue;
        UiRect view = s->ViewRect();
        glm::vec2 centre = view.Center();
        if (!Lands(s->Owner(), centre)) continue;
        out.push_back({s->Owner(),
                       centre,
                       0.5f * std::min(view.size.x, view.size.y),
                       s->Owner()->Path(),
                       {}});
    }
    return out;
}

std::vector<MonkeyTarget> MonkeyTargets::Sticks() {
    std::vector<MonkeyTarget> out;
    for (Joystick* j : Engine::Get().AllOf<Joystick>()) {
        if (!j->IsActiveAndEnabled()) continue;
        glm::vec2 centre = UiSystem::Get().CenterOf(j->Owner());
        if (!Lands(j->Owner(), centre)) continue;
        // At least 1, so a MovementRange of 0 or less still gives a usable reach.
        out.push_back(
            {j->Owner(), centre, float(std::max(1, j->MovementRange)), j->Owner()->Path(), {}});
    }
    return out;
}

}  // namespace bh
