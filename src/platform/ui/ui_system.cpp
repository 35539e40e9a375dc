/*
 * Turns pointer input into widget callbacks, clicks, drags and scrolling. Queued events are
 * replayed in the input step through the same handlers that act at once. A down stores a record
 * under the pointer's id, moves update it and may turn it into a drag, and an up removes it and
 * decides whether there was a click. Callbacks may destroy widgets or change the pointer map, so
 * records hold Refs and are copied or looked up again once callbacks may have run.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/audio/game_audio.h"
#include "platform/input/input.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/engine.h"
#include "platform/scene/engine_context.h"
#include "platform/scene/game_time.h"
#include "platform/scene/registry.h"
#include "platform/system/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "platform/ui/ui_toggle.h"

namespace bh {
namespace {

constexpr const char* kTapSound = "click";  // every button and toggle answers a tap

// The first live T on the object, so a disabled component does not hide an enabled one after it. A
// null object gives nullptr.
template <class T>
T* LiveOn(const SceneObject* o) {
    if (!o) return nullptr;
    for (T* c : o->GetAll<T>())
        if (c->IsActiveAndEnabled()) return c;
    return nullptr;
}

// Strict: an object is not its own ancestor, so callers that accept the object itself compare for
// that separately.
bool IsAncestor(const SceneObject* ancestor, const SceneObject* o) {
    for (const SceneObject* p = o ? o->Parent() : nullptr; p; p = p->Parent())
        if (p == ancestor) return true;
    return false;
}

bool HandlesPointer(const SceneObject* o) {
    return LiveOn<Button>(o) || LiveOn<Toggle>(o) || LiveOn<ScrollView>(o);
}

// The hit object and its parents up to the first that handles the pointer itself.
std::vector<SceneObject*> ReceiversOf(SceneObject* hit) {
    // For a label inside a button inside a panel this gives label, button; the panel hears
    // nothing. Without any handler the walk ends at the canvas or the root. A null hit gives an
    // empty list.
    std::vector<SceneObject*> out;
    for (SceneObject* o = hit; o; o = o->Parent()) {
        out.push_back(o);
        if (HandlesPointer(o) || o->Get<Canvas>()) break;
    }
    return out;
}

// The walk in ReceiversOf stops at the handler, so only its last entry can be the button or
// toggle. If it stopped at a scroll view, a canvas or the root, the hit object is its own click
// target. The null check comes first because back() needs a non-empty list.
SceneObject* ClickTargetOf(SceneObject* hit) {
    if (!hit) return nullptr;
    SceneObject* last = ReceiversOf(hit).back();
    return (LiveOn<Button>(last) || LiveOn<Toggle>(last)) ? last : hit;
}

// Unlike ReceiversOf, this walk goes on past buttons and toggles, so a drag that starts on a
// button in a list can still scroll the list.
ScrollView* ScrollViewAbove(const SceneObject* hit) {
    for (const SceneObject* o = hit; o; o = o->Parent())
        if (ScrollView* s = LiveOn<ScrollView>(o)) return s;
    return nullptr;
}

std::vector<SceneObject*> DragTargetsOf(ScrollView* s) {
    std::vector<SceneObject*> out{s->Owner()};
    if (s->content && s->content->Owner() != s->Owner()) out.push_back(s->content->Owner());
    return out;
}

// Position in scene order: which scene, then the sibling index at each level from the root.
std::vector<int> SceneOrderKey(const SceneObject* o) {
    // Built from the object upwards and then reversed. Child 2 of root 5 in the active scene gives
    // 0, 5, 2, and its own first child gives 0, 5, 2, 0. A prefix compares as smaller, so children
    // come out above their parent.
    std::vector<int> key;
    const SceneObject* root = o;
    for (const SceneObject* at = o; at; at = at->Parent()) {
        key.push_back(at->SiblingIndex());
        root = at;
    }
    const Engine& e = Engine::Get();
    int scene = root->OwnerScene() == e.ActiveScene()       ? 0
                : root->OwnerScene() == e.PersistentScene() ? 1
                                                            : 2;
    key.push_back(scene);
    std::reverse(key.begin(), key.end());
    return key;
}

// Outside the viewport of a clipping scroll view above it.
bool ClippedAway(const SceneObject* o, glm::vec2 p) {
    // Starts at the parent, so a view on the object itself does not clip it, while every enclosing
    // clipping view does: in nested lists the point must lie inside all of their viewports.
    for (const SceneObject* a = o->Parent(); a; a = a->Parent())
        for (ScrollView* s : a->GetAll<ScrollView>())
            if (s->IsActiveAndEnabled() && s->clipping && !s->ViewContains(p)) return true;
    return false;
}

// Whether the graphic is enabled does not matter here: its presence alone stops WidgetAt from
// considering the button or toggle directly.
bool HasGraphic(const SceneObject* o) {
    return o->Get<Image>() || o->Get<Text>();
}

// Delivers a hook to the started, live behaviours on these objects, each call guarded.
template <class F>
void Deliver(std::vector<SceneObject*> objects, const char* hook, F call) {
    // All targets are collected as Refs before the first call, since a callback may destroy
    // behaviours or change the hierarchy. An object listed twice is delivered to once.
    std::vector<Ref<Behaviour>> targets;
    std::vector<SceneObject*> seen;
    for (SceneObject* o : objects) {
        if (!o || std::find(seen.begin(), seen.end(), o) != seen.end()) continue;
        seen.push_back(o);
        for (Behaviour* b : o->GetAll<Behaviour>())
            targets.emplace_back(b);
    }
    for (auto& ref : targets) {
        Behaviour* b = ref.get();
        // Checked just before each call, so a behaviour that an earlier one destroyed or disabled
        // is skipped.
        if (b && b->IsActiveAndEnabled() && b->Started()) b->Guarded(hook, [&] { call(b); });
    }
}

struct Hit {
    SceneObject* object = nullptr;
    int sorting = 0;
    std::vector<int> order;
};

}  // namespace

UiSystem& UiSystem::Get() {
    return EngineContext::Current().ui();
}

// A zero or negative size is refused and the last good one stays, because ScreenToCanvas divides
// by a scale worked out from it.
void UiSystem::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("Screen size " + std::to_string(width) + "x" + std::to_string(height) +
                   " is not a size; kept " + std::to_string(int(screen_.x)) + "x" +
                   std::to_string(int(screen_.y)));
        return;
    }
    screen_ = glm::vec2(float(width), float(height));
}

glm::vec2 UiSystem::ScreenToCanvas(glm::vec2 pixel) const {
    // The flip happens in pixels, before scaling: on a 720 pixel high screen, y 20 from the top
    // becomes 700 from the bottom, which is then divided by the canvas scale.
    return glm::vec2(pixel.x, screen_.y - pixel.y) / Canvas::ScaleFor(screen_);
}

// ---- queries

SceneObject* UiSystem::WidgetAt(glm::vec2 p) const {
    Hit best;
    // Tests the point against area but reports object; the two differ only for a scroll view whose
    // viewport lies outside its own hierarchy.
    auto consider = [&](SceneObject* object, const SceneObject* area) {
        if (!Canvas::IsShown(area) || !RectTransform::ContainsPoint(area, p) ||
            ClippedAway(area, p))
            return;
        int sorting = Canvas::SortingOrderOf(object);
        // The sorting order settles most of the contest on its own, so the costlier scene key is
        // built only for candidates that are not already beaten.
        if (best.object && sorting < best.sorting) return;
        std::vector<int> order = SceneOrderKey(object);
        // Equal keys keep the earlier candidate. That happens when one object is considered twice,
        // say for an Image and a Text, and the result is the same object either way.
        if (best.object && sorting == best.sorting && !(best.order < order)) return;
        best = Hit{object, sorting, std::move(order)};
    };
    const Engine& e = Engine::Get();
    for (Image* i : e.AllOf<Image>())
        if (i->IsActiveAndEnabled() && i->raycastTarget) consider(i->Owner(), i->Owner());
    for (Text* t : e.AllOf<Text>())
        if (t->IsActiveAndEnabled() && t->raycastTarget) consider(t->Owner(), t->Owner());
    for (Button* b : e.AllOf<Button>())
        if (b->IsActiveAndEnabled() && !HasGraphic(b->Owner())) consider(b->Owner(), b->Owner());
    for (Toggle* t : e.AllOf<Toggle>())
        if (t->IsActiveAndEnabled() && !HasGraphic(t->Owner())) consider(t->Owner(), t->Owner());
    for (ScrollView* s : e.AllOf<ScrollView>()) {
        if (!s->IsActiveAndEnabled()) continue;
        SceneObject* view = s->ViewportObject();
        // A viewport outside the view's hierarchy would not lead back up to the ScrollView, so the
        // view's own object is reported in its place.
        bool inside = view == s->Owner() || IsAncestor(s->Owner(), view);
        consider(inside ? view : s->Owner(), view);
    }
    return best.object;
}

glm::vec2 UiSystem::CenterOf(const SceneObject* object) const {
    return RectTransform::CenterOf(object);
}

// Hitting a child such as a button's label counts as hitting the button. Being a child is not
// enough, though: a button inside a panel has its own click target, so at that point the panel is
// covered.
bool UiSystem::IsCovered(const SceneObject* widget, glm::vec2 point) const {
    SceneObject* hit = WidgetAt(point);
    if (!hit || (hit != widget && !IsAncestor(widget, hit))) return true;
    return ClickTargetOf(hit) != ClickTargetOf(const_cast<SceneObject*>(widget));
}

std::vector<SceneObject*> UiSystem::WidgetsBoundTo(const std::string& call) const {
    auto bound = [&](const std::vector<EventBinding>& bindings) {
        return std::any_of(bindings.begin(), bindings.end(),
                           [&](const EventBinding& b) { return b.call == call; });
    };
    std::vector<SceneObject*> out;
    const Engine& e = Engine::Get();
    for (Button* b : e.AllOf<Button>())
        if (b->IsActiveAndEnabled() && b->interactable && Canvas::IsShown(b->Owner()) &&
            bound(b->onClick))
            out.push_back(b->Owner());
    for (Toggle* t : e.AllOf<Toggle>())
        if (t->IsActiveAndEnabled() && t->interactable && Canvas::IsShown(t->Owner()) &&
            bound(t->onValueChanged))
            out.push_back(t->Owner());
    return out;
}

bool UiSystem::IsHeld(const SceneObject* widget) const {
    // A press on the world has an empty click target, which a null widget could otherwise match.
    if (!widget) return false;
    for (const auto& [id, p] : pointers_)
        if (p.button == 0 && p.over && !p.scrolling && p.clickTarget == widget) return true;
    return false;
}

// ---- the pointer path

PointerEvent UiSystem::EventFor(int id, const Pointer& p, glm::vec2 delta) const {
    PointerEvent e;
    e.position = p.position;
    e.delta = delta;
    e.pressPosition = p.pressPosition;
    e.pointerId = id;
    e.clickCount = p.clickCount;
    e.button = p.button;
    e.pointerPress = p.pressed;
    e.dragging = p.dragging;
    return e;
}

// A new call replaces the earlier deadline, even with a nearer one. Presses already held are not
// affected, since only downs test it.
void UiSystem::IgnorePressesFor(double seconds) {
    ignorePressesUntil_ = Time::UnscaledTime() + seconds;
}

void UiSystem::HandlePointerDown(glm::vec2 position, int id, int button) {
    if (Time::UnscaledTime() < ignorePressesUntil_) return;  // its lift finds no press either
    // The stale press is finished at its last known position with the full lift handling, so it
    // can still click. This keeps one record per id.
    if (pointers_.count(id)) {
        Log::Warning("Pointer " + std::to_string(id) +
                     " went down again without going up; released it first");
        HandlePointerUp(pointers_[id].position, id);
    }
    if (id == 0) Input::SetMouseButton(button, true);
    SceneObject* hit = WidgetAt(position);
    Pointer p;
    p.pressPosition = p.position = position;
    p.button = button;
    p.world = !hit;
    if (hit) {
        p.pressed = hit;
        p.clickTarget = ClickTargetOf(hit);
        p.scroll = ScrollViewAbove(hit);
    }
    // Stored before any callback, so a handler that asks about this pointer, or cancels it, finds
    // the press. The code below works on the local copy, which outlives a removed record.
    pointers_[id] = p;
    if (!hit) return;
    if (ScrollView* s = p.scroll.get(); s && button == 0)
        s->StopMovement();  // a touch catches a coasting list
    PointerEvent e = EventFor(id, p, glm::vec2(0.0f));
    Deliver(ReceiversOf(hit), "OnPointerDown", [&](Behaviour* b) { b->OnPointerDown(e); });
    // Read again through the Ref, as an OnPointerDown handler may have destroyed or disabled the
    // button.
    if (Button* b = LiveOn<Button>(p.clickTarget.get()); b && b->interactable)
        FireAll(b->onPointerDown);
}

void UiSystem::HandlePointerMove(glm::vec2 position, int id) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;  // hovering: nothing listens
    Pointer& p = it->second;
    glm::vec2 delta = position - p.position;
    p.position = position;
    if (!p.pressed) return;
    // Measured straight from the press, not along the path. From (100, 100), a move to (103, 104)
    // is exactly 5 units and no drag yet; (104, 104) is about 5.7 and starts one.
    if (!p.dragging && glm::length(position - p.pressPosition) > kDragThreshold) BeginDrag(id);
    // BeginDrag runs callbacks that may drop the record, which would leave p and it dangling, so
    // the id is looked up again here and once more below. The move that starts a drag also
    // delivers its own OnDrag.
    if (auto again = pointers_.find(id); again != pointers_.end() && again->second.dragging)
        ContinueDrag(id, delta);
    // Worked out anew on each move, so a finger that slides off a button and back holds it again.
    if (auto again = pointers_.find(id); again != pointers_.end())
        again->second.over = ClickTargetOf(WidgetAt(position)) == again->second.clickTarget.get();
}

// Decides once who owns the drag. The scrolling flag then stays for the whole gesture, so a view
// that gets disabled halfway does not hand the drag to other receivers.
void UiSystem::BeginDrag(int id) {
    Pointer& p = pointers_.at(id);
    p.dragging = true;
    ScrollView* s = p.button == 0 ? p.scroll.get() : nullptr;
    p.scrolling = s && s->IsActiveAndEnabled();
    PointerEvent e = EventFor(id, p, glm::vec2(0.0f));
    if (p.scrolling) {
        s->BeginDrag(e);
        Deliver(DragTargetsOf(s), "OnBeginDrag", [&](Behaviour* b) { b->OnBeginDrag(e); });
    } else if (SceneObject* pressed = p.pressed.get()) {
        Deliver(ReceiversOf(pressed), "OnBeginDrag", [&](Behaviour* b) { b->OnBeginDrag(e); });
    }
}

void UiSystem::ContinueDrag(int id, glm::vec2 delta) {
    const Pointer& p = pointers_.at(id);
    PointerEvent e = EventFor(id, p, delta);
    if (p.scrolling) {
        ScrollView* s = p.scroll.get();
        // If the view was destroyed, the rest of the drag goes nowhere; it does not fall back to
        // the pressed object.
        if (!s) return;
        s->Drag(e);
        Deliver(DragTargetsOf(s), "OnDrag", [&](Behaviour* b) { b->OnDrag(e); });
    } else if (SceneObject* pressed = p.pressed.get()) {
        Deliver(ReceiversOf(pressed), "OnDrag", [&](Behaviour* b) { b->OnDrag(e); });
    }
}

void UiSystem::HandlePointerUp(glm::vec2 position, int id) {
    auto it = pointers_.find(id);
    // A lift at a new place is treated as a move first, so a quick flick reported only as down and
    // up still starts its drag. That move may run callbacks, hence the second lookup.
    if (it != pointers_.end() && it->second.position != position) HandlePointerMove(position, id);
    it = pointers_.find(id);
    if (it == pointers_.end()) {
        // Reached when the down was ignored or the press was forgotten; mouse button 0 is still
        // released.
        if (id == 0) Input::SetMouseButton(0, false);
        return;
    }
    Pointer p = it->second;
    pointers_.erase(it);  // released before the callbacks, so nothing looks held during them
    if (id == 0) Input::SetMouseButton(p.button, false);
    SceneObject* pressed = p.pressed.get();
    if (!pressed) {
        // A world press that slid up to 24 canvas units still counts. A widget destroyed while
        // held also leaves pressed empty, but its world flag is false, so its lift does not reach
        // the world. The point is multiplied by the canvas scale to get pixels.
        bool tap = p.world && p.button == 0 && glm::length(position - p.pressPosition) <= kTapSlop;
        if (tap && worldTap_) worldTap_(position * Canvas::ScaleFor(screen_));
        return;
    }
    PointerEvent e = EventFor(id, p, glm::vec2(0.0f));
    Deliver(ReceiversOf(pressed), "OnPointerUp", [&](Behaviour* b) { b->OnPointerUp(e); });
    // A held button lets go even when it was hidden or the finger slid off it meanwhile.
    if (SceneObject* held = p.clickTarget.get())
        if (Button* b = held->Get<Button>()) FireAll(b->onPointerUp);
    // A button clicks even after a drag inside it; a plain widget that was dragged (a stick) does
    // not.
    SceneObject* target = p.clickTarget.get();
    bool isWidget = target && (target->Get<Button>() || target->Get<Toggle>());
    if (target && !p.scrolling && p.button == 0 && (isWidget || !p.dragging)) {
        // Raycast again at the lift, after the up callbacks, since those may have opened or hidden
        // something. The click needs the same target to be on top now.
        SceneObject* now = WidgetAt(position);
        if (now && ClickTargetOf(now) == target) Click(id, p, e);
    }
    // Comes last, so receivers hear the up, then any click, then the end of the drag.
    if (p.dragging) EndDrag(p, e);
}

void UiSystem::Click(int id, const Pointer& p, PointerEvent e) {
    SceneObject* target = p.clickTarget.get();
    if (!target) return;
    // A disabled or non-interactable button or toggle swallows the click: no sound, no count and
    // no OnPointerClick. A plain widget passes both tests and goes on to the sound and the hook.
    if (Button* b = target->Get<Button>()) {
        if (!b->IsActiveAndEnabled() || !b->interactable) return;
    } else if (Toggle* t = target->Get<Toggle>()) {
        if (!t->IsActiveAndEnabled() || !t->interactable) return;
    }
    // The event is a copy, so the new count shows in OnPointerClick but not in the OnEndDrag that
    // may follow.
    e.clickCount = CountClick(id, target);
    GameAudio::Get().PlayEffect(kTapSound);
    if (Button* b = LiveOn<Button>(target)) b->Click();
    if (Toggle* t = LiveOn<Toggle>(target)) t->Flip();
    if (SceneObject* pressed = p.pressed.get())
        Deliver(ReceiversOf(pressed), "OnPointerClick",
                [&](Behaviour* b) { b->OnPointerClick(e); });
}

// Takes the record itself rather than an id, because both callers have already removed it from the
// map.
void UiSystem::EndDrag(const Pointer& p, const PointerEvent& e) {
    if (p.scrolling) {
        ScrollView* s = p.scroll.get();
        if (!s) return;
        s->EndDrag(e);
        Deliver(DragTargetsOf(s), "OnEndDrag", [&](Behaviour* b) { b->OnEndDrag(e); });
    } else if (SceneObject* pressed = p.pressed.get()) {
        Deliver(ReceiversOf(pressed), "OnEndDrag", [&](Behaviour* b) { b->OnEndDrag(e); });
    }
}

int UiSystem::CountClick(int id, SceneObject* target) {
    LastClick& last = lastClicks_[id];
    double now = Time::UnscaledTime();
    // Each click is timed from the one before. Clicks on one target at 10.0, 10.4 and 10.8 seconds
    // count 1, 2, 3; one at 11.5 starts again at 1, as does a click on another target.
    bool again = last.target == target && now - last.time <= kDoubleClickTime;
    last.count = again ? last.count + 1 : 1;
    last.target = target;
    last.time = now;
    return last.count;
}

// Needs no press and leaves pointer records alone. With no widget or no live scroll view under the
// point, nothing happens.
void UiSystem::HandleWheel(glm::vec2 position, glm::vec2 notches) {
    ScrollView* s = ScrollViewAbove(WidgetAt(position));
    if (!s) return;
    s->Scroll(notches);
    PointerEvent e;
    e.position = position;
    e.pressPosition = position;
    e.scrollDelta = notches;
    Deliver(DragTargetsOf(s), "OnScroll", [&](Behaviour* b) { b->OnScroll(e); });
}

// Both halves use one position, so no move or drag comes between them and the usual click rules
// decide.
void UiSystem::Tap(glm::vec2 position, int id) {
    HandlePointerDown(position, id);
    HandlePointerUp(position, id);
}

// ---- queue and frame

void UiSystem::PointerDown(glm::vec2 position, int id, int button) {
    queue_.push_back({Queued::Kind::Down, position, glm::vec2(0.0f), id, button});
}
void UiSystem::PointerMove(glm::vec2 position, int id) {
    queue_.push_back({Queued::Kind::Move, position, glm::vec2(0.0f), id, 0});
}
void UiSystem::PointerUp(glm::vec2 position, int id) {
    queue_.push_back({Queued::Kind::Up, position, glm::vec2(0.0f), id, 0});
}
void UiSystem::Wheel(glm::vec2 position, glm::vec2 notches) {
    queue_.push_back({Queued::Kind::Wheel, position, notches, 0, 0});
}

void UiSystem::ProcessQueue() {
    std::vector<Queued> events;
    events.swap(queue_);  // events a callback queues wait for the next frame
    // Handled in order of arrival, so a down and an up within one frame still make a click.
    for (const Queued& q : events) {
        switch (q.kind) {
            case Queued::Kind::Down:
                HandlePointerDown(q.position, q.id, q.button);
                break;
            case Queued::Kind::Move:
                HandlePointerMove(q.position, q.id);
                break;
            case Queued::Kind::Up:
                HandlePointerUp(q.position, q.id);
                break;
            case Queued::Kind::Wheel:
                HandleWheel(q.position, q.notches);
                break;
        }
    }
}

void UiSystem::TickScrollViews() {
    // Unscaled time keeps lists coasting while game time is slowed or stopped.
    float dt = Time::UnscaledDeltaTime();
    for (ScrollView* s : Engine::Get().AllOf<ScrollView>())
        if (s->IsActiveAndEnabled()) s->Tick(dt);
}

// Runs no callbacks, unlike CancelPointers. A later lift of a forgotten pointer finds no record
// and so cannot click in the new scene.
void UiSystem::ForgetPointers() {
    pointers_.clear();
}

void UiSystem::CancelPointers() {
    std::map<int, Pointer> cancelled;
    cancelled.swap(pointers_);  // released before the callbacks, as a lift is
    for (auto& [id, p] : cancelled) {
        if (id == 0) Input::SetMouseButton(p.button, false);
        SceneObject* pressed = p.pressed.get();
        // A press on the world has no receivers, so releasing the mouse button was all it needed.
        if (!pressed) continue;
        PointerEvent e = EventFor(id, p, glm::vec2(0.0f));
        Deliver(ReceiversOf(pressed), "OnPointerUp", [&](Behaviour* b) { b->OnPointerUp(e); });
        if (SceneObject* held = p.clickTarget.get())
            if (Button* b = held->Get<Button>()) FireAll(b->onPointerUp);
        if (p.dragging) EndDrag(p, e);
    }
}

// The world tap handler stays installed. The deadline of -1 lies before any unscaled time counted
// from zero, so presses are taken at once.
void UiSystem::Reset() {
    screen_ = glm::vec2(1280.0f, 720.0f);
    pointers_.clear();
    queue_.clear();
    lastClicks_.clear();
    ignorePressesUntil_ = -1.0;
}

// ---- registration

void RegisterUi() {
    // Later calls do nothing, so the types and hooks are registered once per process.
    static bool done = false;
    if (done) return;
    done = true;
    Registry::RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", 0},
                                                      {"UpperCenter", 1},
                                                      {"UpperRight", 2},
                                                      {"MiddleLeft", 3},
                                                      {"MiddleCenter", 4},
                                                      {"MiddleRight", 5},
                                                      {"LowerLeft", 6},
                                                      {"LowerCenter", 7},
                                                      {"LowerRight", 8}});
    Registry::RegisterEnum<ScrollMovement>("ScrollMovement",
                                           {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
    Registry::Register<Canvas>("Canvas");
    Registry::Register<RectTransform>("RectTransform");
    Registry::Register<Text>("Text");
    Registry::Register<Image>("Image");
    Registry::Register<Button>("Button");
    Registry::Register<Toggle>("Toggle");
    Registry::Register<ScrollView>("ScrollView");

    EngineContext::Wire([] {
        Engine& engine = Engine::Get();
        // The new input frame begins before the queue is handled, and Input::EndFrame comes after
        // the late frame, so game code in between sees the button changes the queue made. The
        // hooks call Get() on each run instead of keeping a pointer, so they act on the current
        // context.
        engine.AddFrameHook(FramePhase::Input, [] {
            Input::BeginFrameInput();
            UiSystem::Get().ProcessQueue();
        });
        engine.AddFrameHook(FramePhase::AfterLateFrame, [] {
            UiSystem::Get().TickScrollViews();
            Input::EndFrame();
        });
        engine.AddFrameHook(FramePhase::SceneLoaded, [] { UiSystem::Get().ForgetPointers(); });
    });
}

}  // namespace bh
