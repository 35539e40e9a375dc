/*
 * Moves a focus ring among buttons and toggles from the keyboard and presses the focused one with
 * a tap at its centre. ReadKeys runs in the input phase of the frame and calls Navigate or Press;
 * Navigate gathers the candidates afresh, picks one and hands it to FocusOn. focused_ remembers
 * the widget even while visible_ hides the ring, so keyboard use can resume where it left off.
 */
#include "platform/ui/ui_focus.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/engine.h"
#include "platform/scene/engine_context.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_toggle.h"

namespace bh {
namespace {

constexpr int kFocusPointer = 91;  // a pointer id of its own, apart from the mouse and touches

// One enabled, interactable component of the type is enough, even if others on the object are off.
template <class T>
bool LiveInteractable(const SceneObject* o) {
    for (T* c : o->GetAll<T>())
        if (c->IsActiveAndEnabled() && c->interactable) return true;
    return false;
}

}  // namespace

UiFocus& UiFocus::Get() {
    return EngineContext::Current().uiFocus();
}

bool UiFocus::IsFocusable(const SceneObject* o) const {
    if (!o || !o->ActiveInScene()) return false;
    if (!LiveInteractable<Button>(o) && !LiveInteractable<Toggle>(o)) return false;
    const UiSystem& ui = UiSystem::Get();
    // Tested at the centre because that is where Press taps; a widget covered there would not get
    // the tap.
    return !ui.IsCovered(o, ui.CenterOf(o));
}

std::vector<SceneObject*> UiFocus::Focusable() const {
    std::vector<SceneObject*> out;
    Engine::Get().ForEachObject([&](SceneObject* o) {
        if (IsFocusable(o)) out.push_back(o);
    });
    return out;
}

SceneObject* UiFocus::Focused() const {
    SceneObject* o = focused_.get();
    return visible_ && Allowed() && IsFocusable(o) ? o : nullptr;
}

// The object must not be null, as its behaviours are read straight away.
void UiFocus::FocusOn(SceneObject* o) {
    focused_ = Ref<SceneObject>(o);
    visible_ = true;
    // Collected before any hook runs, since OnFocus may remove or disable other behaviours; each
    // one is looked up and checked again just before its call.
    std::vector<Ref<Behaviour>> heard;
    for (Behaviour* b : o->GetAll<Behaviour>())
        heard.emplace_back(b);
    for (auto& ref : heard)
        if (Behaviour* b = ref.get(); b && b->IsActiveAndEnabled() && b->Started())
            b->Guarded("OnFocus", [b] { b->OnFocus(); });
}

// The closest widget whose centre lies that way, sideways distance counting double, so the ring
// goes to the neighbour a player sees in that direction.
SceneObject* UiFocus::Nearest(SceneObject* from, glm::vec2 direction) const {
    const UiSystem& ui = UiSystem::Get();
    const glm::vec2 origin = ui.CenterOf(from);
    SceneObject* best = nullptr;
    float bestScore = 0.0f;
    for (SceneObject* o : Focusable()) {
        if (o == from) continue;
        const glm::vec2 d = ui.CenterOf(o) - origin;
        const float along = glm::dot(d, direction);
        // Skips widgets behind or level with the start; the one unit of margin ignores tiny
        // differences within a row or column.
        if (along <= 1.0f) continue;
        const float across = std::fabs(d.x * direction.y - d.y * direction.x);
        // Going right, a widget 100 ahead scores 100, while one 60 ahead and 30 to the side scores
        // 120 and loses. direction must have length 1 for these to be distances.
        const float score = along + 2.0f * across;
        if (!best || score < bestScore) {
            best = o;
            bestScore = score;
        }
    }
    return best;
}

bool UiFocus::Navigate(Move move) {
    if (!Allowed()) return false;
    const std::vector<SceneObject*> all = Focusable();
    if (all.empty()) return false;
    SceneObject* current = focused_.get();
    auto at = std::find(all.begin(), all.end(), current);
    // This key press only shows the ring and does not move it. Past this branch the current widget
    // is in the list, so the index below is valid.
    if (!Focused()) {  // the ring comes back where it was, when that widget is there again
        FocusOn(at != all.end() ? current : all.front());
        return true;
    }
    SceneObject* next = nullptr;
    const std::size_t index = std::size_t(at - all.begin());
    switch (move) {
        case Move::Next:
            next = all[(index + 1) % all.size()];
            break;
        case Move::Previous:
            // Adding the size first keeps the unsigned sum from going below zero: index 0 of 5
            // wraps to 4.
            next = all[(index + all.size() - 1) % all.size()];
            break;
        case Move::Left:
            next = Nearest(current, {-1.0f, 0.0f});
            break;
        case Move::Right:
            next = Nearest(current, {1.0f, 0.0f});
            break;
        case Move::Up:
            next = Nearest(current, {0.0f, 1.0f});
            break;
        case Move::Down:
            next = Nearest(current, {0.0f, -1.0f});
            break;
    }
    // With no neighbour that way the ring stays where it is and the caller gets false.
    if (next) FocusOn(next);
    return next != nullptr;
}

bool UiFocus::Press() {
    SceneObject* o = Focused();
    // With no ring showing, the first press brings it up and taps nothing.
    if (!o) return Navigate(Move::Next);
    UiSystem& ui = UiSystem::Get();
    ui.Tap(ui.CenterOf(o), kFocusPointer);
    return true;
}

void UiFocus::ReadKeys() {
    // Comes before the key check so that a mouse click hides the ring in frames without a key
    // press.
    if (Input::GetMouseButtonDown(0)) visible_ = false;
    if (!Input::AnyKeyDown() || !Allowed()) return;
    const bool shift = Input::GetKey("Left Shift") || Input::GetKey("Right Shift");
    struct KeyMove {
        const char* key;
        Move move;
    };
    static const KeyMove kMoves[] = {
        {"Left", Move::Left}, {"Right", Move::Right}, {"Up", Move::Up}, {"Down", Move::Down}};
    if (Input::GetKeyDown("Tab")) Navigate(shift ? Move::Previous : Move::Next);
    for (const KeyMove& k : kMoves)
        if (Input::GetKeyDown(k.key)) Navigate(k.move);
    // Handled after the moves, so Tab and Return in the same frame press the newly focused widget.
    if (Input::GetKeyDown("Return") || Input::GetKeyDown("Keypad Enter")) Press();
}

void UiFocus::Reset() {
    focused_ = Ref<SceneObject>();
    visible_ = false;
}

void RegisterUiFocus() {
    static bool done = false;
    // A second registration would add a second hook, and one key press would then move the ring
    // twice.
    if (done) return;
    done = true;
    EngineContext::Wire(
        [] { Engine::Get().AddFrameHook(FramePhase::Input, [] { UiFocus::Get().ReadKeys(); }); });
}

}  // namespace bh
