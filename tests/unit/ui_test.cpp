// The UI model: layout in canvas units, the pointer path (taps, drags, scroll views, sticks) and
// keyboard and mouse input, all without a window.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/input/input.h"
#include "platform/scene/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "platform/ui/ui_toggle.h"

namespace bh {

// Records what reaches it: bound calls, pointer hooks and, each frame, the W key and mouse edges.
class UiTestProbe : public Behaviour {
  public:
    // Filled through event bindings only, in the order they fire; the pointer hooks below go to a
    // separate list.
    std::vector<std::string> calls;
    std::vector<std::string> hooks;
    // Note() adds to hooks and events together, so the same index in both means the same event.
    std::vector<PointerEvent> events;
    // One entry per OnFrame, so the index is the number of frames the probe had seen before.
    std::vector<bool> keyDown, keyHeld, rightDown, leftDown;

    void Hit(std::string tag) { calls.push_back(tag); }
    void Switched(bool on) { calls.push_back(on ? "on" : "off"); }

    void OnPointerDown(const PointerEvent& e) override { Note("down", e); }
    void OnPointerUp(const PointerEvent& e) override { Note("up", e); }
    void OnPointerClick(const PointerEvent& e) override { Note("click", e); }
    void OnBeginDrag(const PointerEvent& e) override { Note("begin", e); }
    void OnDrag(const PointerEvent& e) override { Note("drag", e); }
    void OnEndDrag(const PointerEvent& e) override { Note("end", e); }
    void OnFrame() override {
        // The two spellings of the key are deliberate input for the tests: "W" and "w" are
        // expected to mean the same key.
        keyDown.push_back(Input::GetKeyDown("W"));
        keyHeld.push_back(Input::GetKey("w"));
        rightDown.push_back(Input::GetMouseButtonDown(1));
        leftDown.push_back(Input::GetMouseButtonDown(0));
    }

    // These names are the part after the dot in the call strings that UiTest::Calls builds;
    // renaming one here breaks those bindings.
    static void Bind(ClassBinder<UiTestProbe>& b) {
        b.Operation("Hit", &UiTestProbe::Hit).Operation("Switched", &UiTestProbe::Switched);
    }

  private:
    void Note(const char* what, const PointerEvent& e) {
        // Rounding to whole units keeps small float errors out of the text, so a computed 369.9999
        // still reads 370 and the strings can be compared exactly.
        hooks.push_back(std::string(what) + " " + std::to_string(int(std::lround(e.position.x))) +
                        "," + std::to_string(int(std::lround(e.position.y))));
        events.push_back(e);
    }
};

namespace {

using Strings = std::vector<std::string>;

// Fixture with builders for canvases, rects and buttons, and one probe that collects what their
// bindings call. The probe sits on an object of its own without a rect, so it gets bound calls and
// frames but no touches.
class UiTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterUi();
        Registry::Register<UiTestProbe>("UiTestProbe");
        // The UI system and the input state are shared by the whole process, so presses or keys
        // left by an earlier test must be dropped before the scene is built.
        UiSystem::Get().Reset();
        Input::Reset();
        probeObject = Make("Probe");
        probe = probeObject->Add<UiTestProbe>();
    }
    void TearDown() override {
        UiSystem::Get().Reset();
        Input::Reset();
        // Some tests pause time; restoring the scale here keeps a pause from reaching the next
        // test.
        Time::SetScale(1.0f);
        EngineTest::TearDown();
    }

    SceneObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        SceneObject* o = Make(name);
        o->Add<Canvas>()->sortingOrder = sortingOrder;
        return o;
    }
    // A rect whose bottom-left corner sits at `min` from the parent rect's bottom-left corner.
    SceneObject* Rect(const std::string& name, SceneObject* parent, glm::vec2 min, glm::vec2 size) {
        SceneObject* o = Make(name, parent);
        auto* rt = o->Add<RectTransform>();
        // With both anchors on one point, sizeDelta is the whole size, and with the pivot in the
        // corner anchoredPosition is that corner's offset. {100, 50} with {400, 200} in a canvas
        // thus covers (100, 50) to (500, 250).
        rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(0.0f);
        rt->anchoredPosition = min;
        rt->sizeDelta = size;
        return o;
    }
    SceneObject* Panel(const std::string& name, SceneObject* parent, glm::vec2 min,
                       glm::vec2 size) {
        SceneObject* o = Rect(name, parent, min, size);
        // The image is the graphic that touches can hit; a bare Rect has none.
        o->Add<Image>();
        return o;
    }
    // With no args the widget's own value is what reaches the operation, as when a toggle hands
    // its new state to Switched.
    EventBinding Calls(const std::string& operation, std::vector<std::string> args = {}) {
        EventBinding b;
        b.target = probeObject;
        b.call = "UiTestProbe." + operation;
        for (auto& a : args)
            b.args.push_back(a);
        return b;
    }
    Button* MakeButton(const std::string& name, SceneObject* parent, glm::vec2 min,
                       glm::vec2 size) {
        SceneObject* o = Panel(name, parent, min, size);
        auto* b = o->Add<Button>();
        // The button passes its own name, so probe->calls reads as the list of buttons that
        // clicked.
        b->onClick.push_back(Calls("Hit", {name}));
        return b;
    }
    void Tap(glm::vec2 p) { UiSystem::Get().Tap(p); }
    // Down at `from`, then `steps` moves to `to`, one frame after each; no up.
    void DragTo(glm::vec2 from, glm::vec2 to, int steps, int id = 0) {
        UiSystem::Get().HandlePointerDown(from, id);
        for (int i = 1; i <= steps; ++i) {
            // Each point is worked out from the start, so no error adds up and the last move lands
            // on `to`. From y 350 to 450 in 5 steps the pointer visits 370, 390, 410, 430 and 450.
            // With steps at 0 only the press is sent.
            UiSystem::Get().HandlePointerMove(from + (to - from) * (float(i) / float(steps)), id);
            Frames(1);
        }
    }

    SceneObject* probeObject = nullptr;
    UiTestProbe* probe = nullptr;
};

// Compares with a small tolerance, as positions pass through scales and rotations in float; the
// label tells which case of a table failed.
void ExpectRect(const UiRect& got, glm::vec2 min, glm::vec2 size, const std::string& label) {
    EXPECT_NEAR(got.min.x, min.x, 1e-3) << label;
    EXPECT_NEAR(got.min.y, min.y, 1e-3) << label;
    EXPECT_NEAR(got.size.x, size.x, 1e-3) << label;
    EXPECT_NEAR(got.size.y, size.y, 1e-3) << label;
}

// ---- layout

TEST_F(UiTest, LayoutPlacesRectsByAnchorsPivotSizeScaleAndTurn) {
    // Each case gives the rect's settings and the place expected in canvas units. In "top right
    // inset" the pivot lands at (490, 240), 10 in from the parent's corner, and taking off the 50
    // x 30 size gives (440, 210). In "stretched with margins" the anchors span the parent's 400 x
    // 200 and the negative sizeDelta takes 20 off each, leaving 380 x 180.
    struct Case {
        const char* label;
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        glm::vec2 scale;
        float turnDegrees;
        glm::vec2 min, size;
    };
    // The parent's rect is (100, 50) to (500, 250).
    const Case cases[] = {
        {"centred",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 40},
         {1, 1},
         0,
         {250, 130},
         {100, 40}},
        {"bottom left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 50}, {1, 1}, 0, {110, 70}, {50, 50}},
        {"top right inset",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {50, 30},
         {1, 1},
         0,
         {440, 210},
         {50, 30}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-20, -20},
         {1, 1},
         0,
         {110, 60},
         {380, 180}},
        {"stretched across",
         {0, .5f},
         {1, .5f},
         {.5f, .5f},
         {0, 10},
         {0, 40},
         {1, 1},
         0,
         {100, 140},
         {400, 40}},
        {"pivot off centre",
         {.5f, .5f},
         {.5f, .5f},
         {1, 0},
         {0, 0},
         {60, 20},
         {1, 1},
         0,
         {240, 150},
         {60, 20}},
        {"doubled about its corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {0, 0},
         {50, 50},
         {2, 2},
         0,
         {100, 50},
         {100, 100}},
        {"halved about its centre",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 40},
         {.5f, .5f},
         0,
         {275, 140},
         {50, 20}},
        {"quarter turn",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 40},
         {1, 1},
         90,
         {280, 100},
         {40, 100}},
    };
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* parent = Rect("Parent", canvas, {100, 50}, {400, 200});
    for (const Case& c : cases) {
        SceneObject* o = Make(c.label, parent);
        auto* rt = o->Add<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.anchoredPosition;
        rt->sizeDelta = c.sizeDelta;
        // Scale and turn both work about the pivot. Halving 100 x 40 about the centre (300, 150)
        // gives 50 x 20 from (275, 140).
        o->SetLocalScale(glm::vec3(c.scale, 1.0f));
        o->SetLocalRotation(glm::angleAxis(glm::radians(c.turnDegrees), glm::vec3(0, 0, 1)));
        // For a turned rect the result is its upright bounding box: a quarter turn makes 100 x 40
        // into 40 x 100, from (280, 100).
        ExpectRect(rt->Rect(), c.min, c.size, c.label);
    }
}

TEST_F(UiTest, LayoutCompoundsDownTheTreeAndMovesByPivot) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* parent = Rect("Parent", canvas, {100, 50}, {100, 100});
    parent->SetLocalScale(glm::vec3(2.0f, 2.0f, 1.0f));  // about its bottom-left corner
    // The parent doubles both offset and size: 100 + 2 * 10 = 120 across, 50 + 2 * 10 = 70 up, and
    // 10 units become 20.
    SceneObject* child = Rect("Child", parent, {10, 10}, {10, 10});
    SceneObject* bare = Make("NoRect", child);  // takes its parent's rect
    ExpectRect(RectTransform::RectOf(child), {120, 70}, {20, 20}, "child of a doubled parent");
    ExpectRect(RectTransform::RectOf(bare), {120, 70}, {20, 20}, "object without a RectTransform");

    auto* rt = child->Get<RectTransform>();
    EXPECT_NEAR(rt->GetPosition().x, 120.0f, 1e-3);
    rt->SetPosition({160, 90});  // 40 canvas units right, 20 up: half that in the doubled parent
    // The move of 40 by 20 canvas units is halved into the parent's units and added to the old
    // offset: 10 + 20 = 30 and 10 + 10 = 20.
    EXPECT_NEAR(rt->anchoredPosition.x, 30.0f, 1e-3);
    EXPECT_NEAR(rt->anchoredPosition.y, 20.0f, 1e-3);
    // After the move the child covers (160, 90) to (180, 110), so the first point is inside and
    // the second lies past its right edge.
    EXPECT_TRUE(rt->Contains({175, 105}));
    EXPECT_FALSE(rt->Contains({185, 105}));
}

// The expected scale is the geometric mean of the width and height ratios to 1280 x 720. For 1024
// x 768 these are 0.8 and 1.0667, whose product has the root 0.92376; dividing the window by it
// gives a canvas of 1108.5 x 831.4.
TEST_F(UiTest, CanvasScalesFromTheReferenceResolution) {
    struct Case {
        int w, h;
        float scale;
        glm::vec2 size;
    };
    const Case cases[] = {
        {1280, 720, 1.0f, {1280, 720}},
        {1920, 1080, 1.5f, {1280, 720}},
        {1024, 768, 0.92376f, {1108.513f, 831.384f}},
        {2560, 720, 1.41421f, {1810.193f, 509.117f}},
    };
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* full = Make("Full", canvas);
    auto* rt = full->Add<RectTransform>();
    rt->anchorMin = glm::vec2(0.0f);
    rt->anchorMax = glm::vec2(1.0f);
    // Stretched anchors with no extra size make this rect follow the canvas, so each new screen
    // size must show up in it without setting it again.
    rt->sizeDelta = glm::vec2(0.0f);
    for (const Case& c : cases) {
        std::string label = std::to_string(c.w) + "x" + std::to_string(c.h);
        UiSystem::Get().SetScreenSize(c.w, c.h);
        EXPECT_NEAR(Canvas::ScaleFactor(), c.scale, 1e-4) << label;
        ExpectRect(RectTransform::RectOf(canvas), {0, 0}, c.size, label + " canvas");
        EXPECT_NEAR(rt->Rect().size.x, c.size.x, 1e-2) << label;
        EXPECT_NEAR(rt->Rect().size.y, c.size.y, 1e-2) << label;
    }
    UiSystem::Get().SetScreenSize(1920, 1080);
    // Window y runs down from the top and canvas y up from the bottom, so 1080 becomes 0; across,
    // 960 / 1.5 = 640.
    glm::vec2 p = UiSystem::Get().ScreenToCanvas({960, 1080});  // bottom middle of the window
    EXPECT_NEAR(p.x, 640.0f, 1e-3);
    EXPECT_NEAR(p.y, 0.0f, 1e-3);
    // A zero side would leave no usable scale, so the call is refused and the previous size stays
    // in force.
    UiSystem::Get().SetScreenSize(0, 10);
    EXPECT_TRUE(Logged("Screen size 0x10 is not a size; kept 1920x1080"));
}

// ---- taps

TEST_F(UiTest, TapOnAButtonFiresItsBindingOnce) {
    SceneObject* canvas = MakeCanvas("Canvas");
    Button* a = MakeButton("A", canvas, {100, 100}, {200, 100});
    // A second probe on the button itself hears the pointer hooks, while the binding still calls
    // the shared probe.
    auto* onButton = a->Owner()->Add<UiTestProbe>();
    Frames(1);
    Tap({150, 150});
    EXPECT_EQ(probe->calls, Strings{"A"});
    // The click comes after the up, once it is known where the release happened.
    EXPECT_EQ(onButton->hooks, (Strings{"down 150,150", "up 150,150", "click 150,150"}));
    EXPECT_EQ(onButton->events.back().clickCount, 1);

    // The window's events wait for the input step of the next frame.
    UiSystem::Get().PointerDown({160, 150});
    UiSystem::Get().PointerUp({160, 150});
    // Queued events have not been handled yet, so the count is still that of the first tap.
    EXPECT_EQ(probe->calls.size(), 1u);
    Frames(1);
    EXPECT_EQ(probe->calls, (Strings{"A", "A"}));
    Tap({350, 150});  // beside it
    EXPECT_EQ(probe->calls.size(), 2u);
}

TEST_F(UiTest, ClickNeedsDownAndUpOnTheSameButton) {
    SceneObject* canvas = MakeCanvas("Canvas");
    MakeButton("A", canvas, {100, 100}, {100, 100});
    Button* b = MakeButton("B", canvas, {300, 100}, {100, 100});
    Frames(1);
    UiSystem::Get().HandlePointerDown({150, 150});
    // Pressed on A and released on B: neither button saw both halves, so neither fires.
    UiSystem::Get().HandlePointerUp({350, 150});
    EXPECT_TRUE(probe->calls.empty());

    // Out and back in before the release still clicks; the tint follows the pointer.
    UiSystem::Get().HandlePointerDown({350, 150});
    EXPECT_TRUE(b->IsPressed());
    UiSystem::Get().HandlePointerMove({150, 150});
    // Leaving the button drops its pressed look but not the press, which is why coming back can
    // still end in a click.
    EXPECT_FALSE(b->IsPressed());
    EXPECT_EQ(b->Tint(), b->normalColor);
    UiSystem::Get().HandlePointerMove({360, 160});
    EXPECT_EQ(b->Tint(), b->pressedColor);
    UiSystem::Get().HandlePointerUp({360, 160});
    EXPECT_EQ(probe->calls, Strings{"B"});
    EXPECT_FALSE(b->IsPressed());
}

TEST_F(UiTest, ChildGraphicsBubbleUpToTheirButton) {
    SceneObject* canvas = MakeCanvas("Canvas");
    Button* a = MakeButton("A", canvas, {100, 100}, {200, 100});
    // Offsets count from the button's corner, so the icon covers (110, 110) to (150, 150) and the
    // label (160, 110) to (260, 150); the taps below hit one each.
    Panel("Icon", a->Owner(), {10, 10}, {40, 40});
    // The label has to be made a touch target by hand, or the tap would pass through to the
    // button's own image and prove nothing about bubbling.
    Rect("Label", a->Owner(), {60, 10}, {100, 40})->Add<Text>()->raycastTarget = true;
    Frames(1);
    Tap({120, 120});  // the icon
    Tap({200, 120});  // the label
    EXPECT_EQ(probe->calls, (Strings{"A", "A"}));
    // A widget's own child on top does not count as covering it, since the child's touches reach
    // the widget.
    EXPECT_FALSE(UiSystem::Get().IsCovered(a->Owner(), {120, 120}));
}

TEST_F(UiTest, WhatIsOnTopTakesTheTap) {
    SceneObject* canvas = MakeCanvas("Canvas");
    Button* under = MakeButton("Under", canvas, {100, 100}, {200, 200});
    SceneObject* cover = Panel("Cover", canvas, {150, 150}, {100, 100});  // a later sibling: above
    Rect("Caption", canvas, {0, 0}, {400, 400})->Add<Text>();  // labels let touches through
    Frames(1);
    // The centre is (200, 200), inside the cover's (150, 150) to (250, 250); (120, 120) further
    // down lies outside it.
    glm::vec2 middle = UiSystem::Get().CenterOf(under->Owner());
    EXPECT_TRUE(UiSystem::Get().IsCovered(under->Owner(), middle));
    Tap(middle);
    EXPECT_TRUE(probe->calls.empty());
    Tap({120, 120});  // the uncovered corner
    EXPECT_EQ(probe->calls, Strings{"Under"});

    // A switched-off image neither shows nor takes touches.
    cover->Get<Image>()->SetEnabled(false);
    // Holds at once, without a frame in between.
    EXPECT_FALSE(UiSystem::Get().IsCovered(under->Owner(), middle));
    Tap(middle);
    EXPECT_EQ(probe->calls, (Strings{"Under", "Under"}));

    // A button that is not interactable still blocks, and fires nothing itself.
    Button* blocker = MakeButton("Blocker", canvas, {150, 150}, {100, 100});
    blocker->interactable = false;
    // The count staying at 2 shows both things: the blocker did not fire, and the tap did not fall
    // through to Under.
    Tap(middle);
    EXPECT_EQ(probe->calls.size(), 2u);
    EXPECT_EQ(blocker->Tint(), blocker->disabledColor);
    blocker->interactable = true;
    Tap(middle);
    EXPECT_EQ(probe->calls.back(), "Blocker");
}

TEST_F(UiTest, SortingOrderBeatsSceneOrder) {
    SceneObject* front = MakeCanvas("Front", 5);
    SceneObject* back = MakeCanvas("Back", 0);  // later in scene order, but sorted below
    MakeButton("FrontButton", front, {100, 100}, {100, 100});
    MakeButton("BackButton", back, {100, 100}, {100, 100});
    Frames(1);
    Tap({150, 150});
    // Both buttons share the same place, so the order of the calls tells which canvas was on top
    // at each tap: first 5 against 0, then -1 against 0, then the only canvas still switched on.
    front->Get<Canvas>()->sortingOrder = -1;
    Tap({150, 150});
    back->Get<Canvas>()->SetEnabled(false);  // a switched-off canvas is neither shown nor touched
    Tap({150, 150});
    EXPECT_EQ(probe->calls, (Strings{"FrontButton", "BackButton", "FrontButton"}));
}

TEST_F(UiTest, InactiveOrDisabledButtonsNeverClick) {
    SceneObject* canvas = MakeCanvas("Canvas");
    Button* a = MakeButton("A", canvas, {100, 100}, {100, 100});
    Frames(1);
    a->SetEnabled(false);
    Tap({150, 150});
    a->SetEnabled(true);
    a->Owner()->SetActive(false);
    Tap({150, 150});
    EXPECT_TRUE(probe->calls.empty());
    // The lookup leaves out widgets that cannot be used now, and finds the button again as soon as
    // its object is active.
    EXPECT_TRUE(UiSystem::Get().WidgetsBoundTo("UiTestProbe.Hit").empty());
    a->Owner()->SetActive(true);
    EXPECT_EQ(UiSystem::Get().WidgetsBoundTo("UiTestProbe.Hit"),
              std::vector<SceneObject*>{a->Owner()});
    EXPECT_TRUE(UiSystem::Get().WidgetsBoundTo("UiTestProbe.Switched").empty());

    // Deactivated between down and up: the release clicks nothing.
    UiSystem::Get().HandlePointerDown({150, 150});
    // Switching the object off and on again is meant to lose the press; by the time of the release
    // the object is active but the button itself is disabled.
    a->Owner()->SetActive(false);
    a->Owner()->SetActive(true);
    a->SetEnabled(false);
    UiSystem::Get().HandlePointerUp({150, 150});
    EXPECT_TRUE(probe->calls.empty());
}

TEST_F(UiTest, PointersAreKeptApart) {
    SceneObject* canvas = MakeCanvas("Canvas");
    MakeButton("A", canvas, {100, 100}, {100, 100});
    MakeButton("B", canvas, {300, 100}, {100, 100});
    Frames(1);
    UiSystem::Get().HandlePointerDown({150, 150}, 1);
    UiSystem::Get().HandlePointerDown({350, 150}, 2);
    // Released in the opposite order to the presses. Each release must find the press with its own
    // id, so the calls come in release order, B then A.
    UiSystem::Get().HandlePointerUp({350, 150}, 2);
    UiSystem::Get().HandlePointerUp({150, 150}, 1);
    EXPECT_EQ(probe->calls, (Strings{"B", "A"}));
}

// ---- toggles

TEST_F(UiTest, ToggleFlipsShowsItsGraphicAndReportsTheNewState) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* box = Panel("Sound", canvas, {100, 100}, {60, 60});
    // The check mark needs no image, as the test looks only at whether its object is active.
    SceneObject* check = Rect("Check", box, {0, 0}, {60, 60});
    auto* toggle = box->Add<Toggle>();
    toggle->graphic = check;
    toggle->onValueChanged.push_back(Calls("Switched"));
    // The second argument keeps the change quiet: the graphic follows the new state, but
    // onValueChanged is not called.
    toggle->SetIsOn(true, false);
    Frames(1);
    EXPECT_TRUE(check->ActiveSelf());
    EXPECT_TRUE(probe->calls.empty());

    // The toggle starts on, so the first tap reports "off" and the second "on".
    Tap({130, 130});
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(check->ActiveSelf());
    Tap({130, 130});
    EXPECT_EQ(probe->calls, (Strings{"off", "on"}));

    toggle->SetIsOn(false, false);  // quietly
    toggle->interactable = false;
    // Not interactable, so the tap neither flips the state nor adds a call to the two from before.
    Tap({130, 130});
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(probe->calls.size(), 2u);
}

// ---- scroll views

class UiScrollTest : public UiTest {
  protected:
    // A vertical list: a 400x300 view at (100, 100) showing the top of 1000 units of content.
    void SetUp() override {
        UiTest::SetUp();
        SceneObject* canvas = MakeCanvas("Canvas");
        // The panel's image and the ScrollView added below share one object.
        list = Panel("List", canvas, {100, 100}, {400, 300});
        SceneObject* viewport = Make("Viewport", list);
        auto* vrt = viewport->Add<RectTransform>();
        vrt->anchorMin = glm::vec2(0.0f);
        vrt->anchorMax = glm::vec2(1.0f);
        vrt->sizeDelta = glm::vec2(0.0f);
        SceneObject* contentObject = Make("Content", viewport);
        content = contentObject->Add<RectTransform>();
        // Anchored by its top left corner, the content shows its top at offset 0, and a growing y
        // moves it up to bring later rows into view. Its travel is 1000 - 300 = 700 units.
        content->anchorMin = content->anchorMax = content->pivot = glm::vec2(0.0f, 1.0f);
        content->sizeDelta = {400, 1000};
        // Row offsets count from the content's bottom, which lies at 400 - 1000 = -600 on the
        // canvas. The item thus covers y 300 to 400 and the next row 0 to 100, while the view
        // covers 100 to 400.
        item = MakeButton("Item", contentObject, {0, 900}, {400, 100});   // the top row
        nextRow = Panel("NextRow", contentObject, {0, 600}, {400, 100});  // just below the view
        scroll = list->Add<ScrollView>();
        scroll->content = content;
        scroll->viewport = vrt;
        scroll->horizontal = false;
        pager = list->Add<UiTestProbe>();
        Frames(1);
    }
    // Frames until the content stops; the number of frames it took.
    int SettleFrames(int limit = 1200) {
        for (int i = 0; i < limit; ++i) {
            glm::vec2 before = content->anchoredPosition;
            Frames(1);
            // Velocity and position must both be at rest over a whole frame. That still frame is
            // not counted, so content already at rest gives 0.
            if (scroll->velocity == glm::vec2(0.0f) && content->anchoredPosition == before)
                return i;
        }
        // Reaching the limit means the content was still moving, so callers compare the result
        // with it.
        return limit;
    }

    SceneObject* list = nullptr;
    RectTransform* content = nullptr;
    ScrollView* scroll = nullptr;
    Button* item = nullptr;
    SceneObject* nextRow = nullptr;
    UiTestProbe* pager = nullptr;
};

TEST_F(UiScrollTest, DragMovesContentWithThePointerAndClicksNothing) {
    DragTo({300, 350}, {300, 450}, 5);  // starts on the top row's button
    // The content has moved the full 100 units, so the part of the drag before it was recognised
    // is not lost.
    EXPECT_NEAR(content->anchoredPosition.y, 100.0f, 1e-3);
    EXPECT_NEAR(content->anchoredPosition.x, 0.0f,
                1e-3);  // a vertical list does not slide sideways
    UiSystem::Get().HandlePointerUp({300, 450});
    EXPECT_TRUE(probe->calls.empty());
    // The pager on the list hears the drag; the down went to the row's button.
    ASSERT_EQ(pager->hooks.size(), 7u);
    EXPECT_EQ(pager->hooks[0], "begin 300,370");
    EXPECT_EQ(pager->hooks[1], "drag 300,370");
    EXPECT_EQ(pager->hooks[5], "drag 300,450");
    EXPECT_EQ(pager->hooks[6], "end 300,450");
}

TEST_F(UiScrollTest, ContentOutsideTheViewportIsNotTouched) {
    // The next row lies just below the view: a tap there reaches what is under the list.
    SceneObject* behind =
        MakeButton("Behind", MakeCanvas("Back", -1), {100, 0}, {400, 100})->Owner();
    EXPECT_EQ(UiSystem::Get().WidgetAt({300, 50}), behind);
    // Being clipped counts as covered, although nothing lies over the row.
    EXPECT_TRUE(UiSystem::Get().IsCovered(nextRow, {300, 50}));
    scroll->clipping = false;
    EXPECT_EQ(UiSystem::Get().WidgetAt({300, 50}), nextRow);
    scroll->clipping = true;
    content->anchoredPosition.y = 100.0f;  // scrolled into view
    // Moved up by 100, the row covers y 100 to 200 and is inside the view.
    EXPECT_EQ(UiSystem::Get().WidgetAt({300, 150}), nextRow);
}

TEST_F(UiScrollTest, FlickCoastsThenStopsAlsoWhilePaused) {
    float stoppedAt[2] = {0, 0};
    // The same flick runs twice, first at normal speed and then with game time stopped; equal
    // resting places show that the coasting does not use scaled time.
    for (int run = 0; run < 2; ++run) {
        content->anchoredPosition = glm::vec2(0.0f);
        Time::SetScale(run == 0 ? 1.0f : 0.0f);
        // The press starts low in the list and pulls upwards, away from the edge at offset 0, so
        // the content has room to coast.
        DragTo({300, 150}, {300, 250}, 5);
        UiSystem::Get().HandlePointerUp({300, 250});
        float released = content->anchoredPosition.y;
        EXPECT_GT(scroll->velocity.y, 100.0f);
        Frames(1);
        EXPECT_GT(content->anchoredPosition.y, released + 1.0f) << "it coasts after the release";
        EXPECT_LT(SettleFrames(), 1200) << "it comes to rest";
        stoppedAt[run] = content->anchoredPosition.y;
        // The 20 units make sure that it really coasted and did not just stop where it was let go.
        EXPECT_GT(stoppedAt[run], released + 20.0f);
    }
    EXPECT_NEAR(stoppedAt[0], stoppedAt[1], 1e-3) << "the time scale does not matter";
}

TEST_F(UiScrollTest, PulledPastTheEdgeItStretchesThenReturns) {
    DragTo({300, 350}, {300, 250}, 5);  // pulls the top of the content down into the view
    float pulled = content->anchoredPosition.y;
    // The content already shows its top, so pulling it down gives a negative offset. It has to
    // give way a little, but by less than the pointer's 100 units.
    EXPECT_LT(pulled, -5.0f);
    EXPECT_GT(pulled, -100.0f) << "stretching past the edge gives less than the pointer moved";
    UiSystem::Get().HandlePointerUp({300, 250});
    SettleFrames();
    EXPECT_NEAR(content->anchoredPosition.y, 0.0f, 0.02f);
    EXPECT_EQ(scroll->velocity, glm::vec2(0.0f));

    // Clamped content does not stretch, so the same pull leaves it at the edge even while the
    // pointer is still down.
    scroll->movementType = ScrollMovement::Clamped;
    DragTo({300, 350}, {300, 250}, 5);
    EXPECT_NEAR(content->anchoredPosition.y, 0.0f, 1e-3);
    UiSystem::Get().HandlePointerUp({300, 250});
}

// The y value counts from the bottom: 1 is offset 0 with the top in view, 0 is the full travel of
// 700, and 0.5 is 350.
TEST_F(UiScrollTest, NormalizedPositionSpansTheContentsTravel) {
    EXPECT_NEAR(scroll->NormalizedPosition().y, 1.0f, 1e-4);  // the top in view
    scroll->SetNormalizedPosition({0, 0});
    EXPECT_NEAR(content->anchoredPosition.y, 700.0f, 1e-3);
    scroll->SetNormalizedPosition({0, 0.5f});
    EXPECT_NEAR(content->anchoredPosition.y, 350.0f, 1e-3);
    EXPECT_NEAR(scroll->NormalizedPosition().y, 0.5f, 1e-4);
    SettleFrames();
    EXPECT_NEAR(content->anchoredPosition.y, 350.0f, 1e-3) << "a position in bounds stays";
}

// ---- a stick: a behaviour on the object that got the down follows the drag

TEST_F(UiTest, StickBehaviourFollowsItsPointer) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* stick = Panel("Stick", canvas, {100, 100}, {200, 200});
    SceneObject* knob = Panel("Knob", stick, {75, 75}, {50, 50});
    // The probe is on the stick and the press lands on the knob, so every hook it hears has come
    // up from the child.
    auto* hand = stick->Add<UiTestProbe>();
    Frames(1);
    UiSystem::Get().HandlePointerDown({200, 200}, 3);  // on the knob
    // Three units are below the drag threshold, so this move leaves no entry at all in the hooks.
    UiSystem::Get().HandlePointerMove({203, 200}, 3);  // too small to drag
    UiSystem::Get().HandlePointerMove({230, 210}, 3);
    // The knob's pivot is its bottom left corner, so that corner, not its middle, goes to the
    // pointer at (230, 210).
    knob->Get<RectTransform>()->SetPosition(hand->events.back().position);
    UiSystem::Get().HandlePointerMove({260, 220}, 3);
    UiSystem::Get().HandlePointerUp({260, 220}, 3);
    // The up comes before the end of the drag, and no click follows, since the press had turned
    // into a drag.
    EXPECT_EQ(hand->hooks, (Strings{"down 200,200", "begin 230,210", "drag 230,210", "drag 260,220",
                                    "up 260,220", "end 260,220"}));
    // Index 3 is "drag 260,220". Its delta is counted from the previous move at (230, 210), not
    // from the press.
    const PointerEvent& last = hand->events[3];
    EXPECT_EQ(last.delta, glm::vec2(30, 10));
    EXPECT_EQ(last.pressPosition, glm::vec2(200, 200));
    EXPECT_EQ(last.pointerId, 3);
    EXPECT_TRUE(last.dragging);
    // Names the object that was under the pointer at the press, even though the hook runs on its
    // parent.
    EXPECT_EQ(last.pointerPress.get(), knob);
    ExpectRect(RectTransform::RectOf(knob), {230, 210}, {50, 50}, "knob moved to the finger");
}

// ---- keys, axes and mouse

TEST_F(UiTest, KeyAndMouseEdgesLastOneFrame) {
    // An idle frame first, so index 0 of each list shows the state before any input.
    Frames(1);
    Input::SetKey("W", true);
    Input::QueueMouseClick(1);
    Frames(3);
    // The edge is true only in the first frame after SetKey, while the held state stays true
    // because the key is not released.
    EXPECT_EQ(probe->keyDown, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(probe->keyHeld, (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(probe->rightDown, (std::vector<bool>{false, true, false, false}));
    // A queued click lets go of the button by itself, unlike SetKey, which holds until told
    // otherwise.
    EXPECT_FALSE(Input::GetMouseButton(1));

    // A tap between frames still shows as a press of the primary button in the next one.
    Tap({10, 10});
    Frames(2);
    // Six entries for 1 + 3 + 2 frames; index 4 is the first frame after the tap.
    EXPECT_EQ(probe->leftDown, (std::vector<bool>{false, false, false, false, true, false}));
}

TEST_F(UiTest, StickAxisWinsOverTheKeyboardWhileNonZero) {
    EXPECT_FALSE(Input::HasAxis("Horizontal"));
    // The keys act on the axes at once, without a frame in between.
    Input::SetKey("Right", true);
    Input::SetKey("s", true);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), -1.0f);
    Input::RegisterAxis("Horizontal");
    Input::SetAxis("Horizontal", -0.25f);
    // The stick replaces the keyboard's value instead of adding to it: the result is -0.25, not
    // 0.75.
    EXPECT_EQ(Input::GetAxis("Horizontal"), -0.25f);
    Input::SetAxis("Horizontal", 0.0f);
    // A stick at rest gives way to the Right key, which is still held.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    Input::SetKey("A", true);  // both ways at once cancel
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    Input::UnregisterAxis("Horizontal");
    EXPECT_FALSE(Input::HasAxis("Horizontal"));
    // A name that nothing feeds reads as 0 rather than failing.
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
}

// ---- widgets and their registered names

TEST_F(UiTest, WidgetsReportChangesAndSizeThemselves) {
    SceneObject* canvas = MakeCanvas("Canvas");
    auto* text = Rect("Label", canvas, {0, 0}, {100, 30})->Add<Text>();
    auto before = text->Version();
    text->SetText("Hello");
    text->SetText("Hello");
    // Setting the same text again does not raise the version, so the two calls count as one
    // change.
    EXPECT_EQ(text->Version(), before + 1);
    text->SetAlignment(TextAnchor::LowerRight);
    EXPECT_EQ(text->Version(), before + 2);

    SceneObject* pic = Rect("Picture", canvas, {0, 0}, {10, 10});
    auto* image = pic->Add<Image>();
    image->SetFillAmount(1.5f);
    // The amount is clamped to 1, not stored as given.
    EXPECT_EQ(image->FillAmount(), 1.0f);
    image->SetNativeSize();
    // Without a sprite there is no size to take, so the call only logs, naming the object by its
    // path.
    EXPECT_TRUE(Logged("Image on /Canvas/Picture has no sprite to take its native size from"));
    image->sprite = std::make_shared<Sprite>();
    image->sprite->width = 64;
    image->sprite->height = 32;
    image->SetNativeSize();
    // The anchors share one point here, so sizeDelta is the picture's whole size.
    EXPECT_EQ(pic->Get<RectTransform>()->sizeDelta, glm::vec2(64, 32));
}

TEST_F(UiTest, SceneDataSetsWidgetsByName) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* o = Rect("W", canvas, {0, 0}, {10, 10});
    o->Add<Text>();
    o->Add<Toggle>();
    // A row names a registered class, one of its fields, and a value as scene data would give it;
    // enum values are written by name.
    struct Case {
        const char* cls;
        const char* field;
        Json value;
    };
    const Case cases[] = {
        {"Canvas", "sortingOrder", 3},
        {"RectTransform", "anchorMin", Json::array({0.25, 0.5})},
        {"RectTransform", "sizeDelta", Json::array({30, 40})},
        {"Text", "text", "Level 3"},
        {"Text", "alignment", "MiddleCenter"},
        {"Text", "fontSize", 40},
        {"Toggle", "isOn", true},
        {"ScrollView", "movementType", "Clamped"},
        {"ScrollView", "decelerationRate", 0.5},
        {"Image", "fillAmount", 0.25},
        {"Button", "interactable", false},
    };
    o->Add<Image>();
    o->Add<Button>();
    o->Add<ScrollView>();
    for (const Case& c : cases) {
        const ClassInfo* info = Registry::Find(c.cls);
        ASSERT_NE(info, nullptr) << c.cls;
        const FieldInfo* field = info->FindField(c.field);
        ASSERT_NE(field, nullptr) << c.cls << "." << c.field;
        // Canvas sits on the parent object and every other class in the table on the one object
        // below it.
        Component* target =
            FindComponentByClass(std::string(c.cls) == "Canvas" ? canvas : o, c.cls);
        ASSERT_NE(target, nullptr) << c.cls;
        field->set(target, c.value, nullptr);
        // The value must come back just as it went in. The fractions used, such as 0.25 and 0.5,
        // are exact in binary, so plain equality holds even through a float.
        EXPECT_EQ(field->get(target), c.value) << c.cls << "." << c.field;
    }
    // Reading back the name alone would not show that the widget itself took the value, so the
    // typed alignment is checked as well.
    EXPECT_EQ(o->Get<Text>()->Alignment(), TextAnchor::MiddleCenter);
}

}  // namespace
}  // namespace bh
