#pragma once
// The UI's pointer path: pointer events in canvas units are raycast to the topmost widget and
// delivered to it, so a headless run taps and drags exactly the widgets a window shows.
//
// Hit targets: live Images and Texts with raycastTarget, Buttons and Toggles whose object carries
// no Image or Text (otherwise that graphic is their target), and scroll views' viewports, on shown
// canvases. Clipping scroll views hide their content outside the viewport from touches too.
// Topmost: the higher canvas sortingOrder, then the later in scene order (children above their
// parent, later siblings above earlier ones, objects kept across loads above the scene's).
//
// Delivery: the object hit and its parents up to the first one with a Button, Toggle or
// ScrollView (or a Canvas) receive the down and the up; their started behaviours get OnPointerDown
// / OnPointerUp. Moving more than kDragThreshold from the press starts a drag: to the nearest
// scroll view above the object hit (the view, then the behaviours on its object and on its
// content's), else to the same receivers (an on-screen stick). An up over the same button or toggle
// it went down on is a click, unless the drag scrolled a view: the button's bindings run, then
// OnPointerClick. An up on a plain widget (no button or toggle) clicks it only when no drag
// happened. Pointers with different ids are kept apart; only the primary button (0) clicks and
// scrolls. Pointer 0 is also the mouse: its down and up drive Input's mouse buttons.
//
// The mouse wheel scrolls the nearest scroll view above the object under the pointer, then the
// behaviours on the view's object and on its content's get OnScroll (a pager snaps to a page).

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "../scene/object.h"
#include "../scene/scene_object.h"
#include "pointer_event.h"

namespace bh {

class ScrollView;

// Registers the UI components and enumerations and installs the input and UI frame hooks.
void RegisterUi();

class UiSystem {
  public:
    static constexpr float kDragThreshold = 5.0f;    // canvas units from the press
    static constexpr double kDoubleClickTime = 0.5;  // unscaled seconds between clicks

    static UiSystem& Get();

    // The screen in pixels (default 1280x720); canvases scale with it.
    void SetScreenSize(int width, int height);
    glm::vec2 ScreenSize() const { return screen_; }
    // A window position (pixels, origin top left) in canvas units (origin bottom left).
    glm::vec2 ScreenToCanvas(glm::vec2 pixel) const;

    // Queued: handled in the input step of the next frame (the window backend's events).
    void PointerDown(glm::vec2 position, int id = 0, int button = 0);
    void PointerMove(glm::vec2 position, int id = 0);
    void PointerUp(glm::vec2 position, int id = 0);
    void Wheel(glm::vec2 position, glm::vec2 notches);

    // Handled at once: callbacks have run when these return (the driver).
    void HandlePointerDown(glm::vec2 position, int id = 0, int button = 0);
    void HandlePointerMove(glm::vec2 position, int id = 0);
    void HandlePointerUp(glm::vec2 position, int id = 0);
    void HandleWheel(glm::vec2 position, glm::vec2 notches);
    void Tap(glm::vec2 position, int id = 0);  // down and up

    // Queries
    SceneObject* WidgetAt(glm::vec2 position) const;  // the topmost hit object, nullptr for none
    glm::vec2 CenterOf(const SceneObject* object) const;
    // Whether a tap at point would miss this widget: nothing, or something else, is topmost there.
    bool IsCovered(const SceneObject* widget, glm::vec2 point) const;
    // Live, interactable buttons (onClick) and toggles (onValueChanged) on shown canvases with a
    // binding to "Class.Operation", in scene order.
    std::vector<SceneObject*> WidgetsBoundTo(const std::string& call) const;
    // A primary pointer went down on this button or toggle and is still over it, not scrolling.
    bool IsHeld(const SceneObject* widget) const;
    bool IsPointerDown(int id) const { return pointers_.count(id) != 0; }

    // A short tap with the primary pointer that no widget took goes here, with the point in
    // screen pixels (origin bottom left): the game looks for something in the world under it.
    using WorldTapHandler = std::function<void(glm::vec2 screenPixel)>;
    void SetWorldTapHandler(WorldTapHandler handler) { worldTap_ = std::move(handler); }
    static constexpr float kTapSlop = 24.0f;  // canvas units a tap may slide and stay a tap

    // Frame side
    void ProcessQueue();     // input step
    void TickScrollViews();  // end of the frame, unscaled time
    void ForgetPointers();   // a new scene: presses on the old one are over
    // Ends every press without a click, as a touch the system took away: the receivers hear the
    // pointer lift (a stick re-centres, a held pedal lets go) and any drag ends.
    void CancelPointers();
    void Reset();  // default screen, nothing held or queued (tests)
    // Presses that begin within `seconds` of unscaled time from now are not taken: a child's
    // second tap on a full-screen ad's close button must not land on what lay under it.
    void IgnorePressesFor(double seconds);

  private:
    friend class EngineContext;  // the one owner makes it
    UiSystem() = default;

    struct Pointer {
        Ref<SceneObject> pressed;      // the object hit by the down
        Ref<SceneObject> clickTarget;  // its button or toggle, else itself
        Ref<ScrollView> scroll;        // the nearest scroll view above it
        glm::vec2 pressPosition{0.0f};
        glm::vec2 position{0.0f};
        int button = 0;
        int clickCount = 0;
        bool dragging = false;
        bool scrolling = false;  // the drag went to the scroll view
        bool over = true;        // still over its click target
        bool world = false;      // went down on no widget: over the 3D scene
    };
    struct Queued {
        enum class Kind { Down, Move, Up, Wheel } kind;
        glm::vec2 position;
        glm::vec2 notches;
        int id;
        int button;
    };

    double ignorePressesUntil_ = -1.0;  // unscaled time

    PointerEvent EventFor(int id, const Pointer& p, glm::vec2 delta) const;
    void BeginDrag(int id);
    void ContinueDrag(int id, glm::vec2 delta);
    void EndDrag(const Pointer& p, const PointerEvent& e);
    void Click(int id, const Pointer& p, PointerEvent e);
    int CountClick(int id, SceneObject* target);

    glm::vec2 screen_{1280.0f, 720.0f};
    std::map<int, Pointer> pointers_;
    WorldTapHandler worldTap_;
    std::vector<Queued> queue_;
    struct LastClick {
        Ref<SceneObject> target;
        double time = 0.0;
        int count = 0;
    };
    std::map<int, LastClick> lastClicks_;
};

}  // namespace bh
