// Taps on things in the house and trigger volumes that call bound operations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/tap_target.h"
#include "characters/trigger_events.h"
#include "engine_fixture.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/scene/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"

namespace bh {

// Runs taps and trigger overlaps through the engine and checks which bound operations get called,
// and in what order. Bindings name an operation of the probe and carry one string, so its list
// ends up as a record of the calls. Taps go in through UiSystem, whose world tap handler passes
// the pixel on to TapTarget::TapAt. Trigger visitors are moved in and out of a box while frames
// run. The fixture registers the classes and installs the handler before a test builds its scene.
class TapProbe : public Behaviour {
  public:
    std::vector<std::string> calls;
    void Hit(std::string what) { calls.push_back(what); }
    static void Bind(ClassBinder<TapProbe>& b) { b.Operation("Hit", &TapProbe::Hit); }
};

namespace {

using Strings = std::vector<std::string>;

class TapTriggerTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterPhysics();
        RegisterUi();
        Registry::Register<TapProbe>("TapProbe");
        Registry::Register<TapTarget>("TapTarget");
        Registry::Register<TriggerEvents>("TriggerEvents");
        UiSystem::Get().Reset();
        UiSystem::Get().SetWorldTapHandler([](glm::vec2 pixel) { TapTarget::TapAt(pixel); });
        probeObject = Make("Probe");
        probe = probeObject->Add<TapProbe>();
    }
    void TearDown() override {
        // UiSystem is a singleton that outlives the test, so the handler set in SetUp is taken out
        // here instead of being left for whichever test runs next.
        UiSystem::Get().SetWorldTapHandler(nullptr);
        UiSystem::Get().Reset();
        EngineTest::TearDown();
    }
    EventBinding Calls(const std::string& what) {
        EventBinding b;
        b.target = probeObject;
        // The text joins the name given to Registry::Register and the one given to b.Operation;
        // renaming either means changing it here too.
        b.call = "TapProbe.Hit";
        b.args.push_back(what);
        return b;
    }
    // A camera at the origin looking down +Z, and a toy 10 units in front of it whose collider
    // sits on a child of the object that carries the tap target.
    void MakeCameraAndToy() {
        SceneObject* eye = Make("Eye");
        eye->tag = "MainCamera";
        eye->Add<Camera>();
        SceneObject* toy = Make("Toy");
        toy->SetPosition({0.0f, 0.0f, 10.0f});
        toy->Add<TapTarget>()->onTap.push_back(Calls("toy"));
        // With this size the box spans -1 to 1 in x and y and 9 to 11 in z. The hit lands on the
        // child, so the tap has to find the target on its parent.
        Make("Body", toy)->Add<BoxCollider>()->size = glm::vec3(2.0f);
    }

    SceneObject* probeObject = nullptr;
    TapProbe* probe = nullptr;
};

TEST_F(TapTriggerTest, ATapOnTheToyRunsItsBindingsAndOtherTapsDoNot) {
    MakeCameraAndToy();
    Frames(1);
    // The middle of a 1280 by 720 view, where the ray runs straight down +Z into the toy.
    const glm::vec2 centre(640.0f, 360.0f);
    UiSystem::Get().Tap(centre);
    EXPECT_EQ(probe->calls, Strings{"toy"});

    UiSystem::Get().Tap({60.0f, 60.0f});  // beside it: nothing there
    // a drag that starts on the toy is a look around, not a tap
    UiSystem::Get().HandlePointerDown(centre);
    UiSystem::Get().HandlePointerMove(centre + glm::vec2(200.0f, 0.0f));
    UiSystem::Get().HandlePointerUp(centre + glm::vec2(200.0f, 0.0f));
    // One check covers both the miss and the drag: either of them running the binding would have
    // added a second "toy".
    EXPECT_EQ(probe->calls, Strings{"toy"});
}

TEST_F(TapTriggerTest, AButtonOverTheToyTakesTheTap) {
    MakeCameraAndToy();
    SceneObject* canvas = Make("Canvas");
    canvas->Add<Canvas>();
    SceneObject* button = Make("Button", canvas);
    auto* rt = button->Add<RectTransform>();
    // With anchors and pivot at zero the button spans 540 to 740 across and 260 to 460 vertically,
    // so the tap at 640, 360 falls in its middle, right over the toy.
    rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(0.0f);
    rt->anchoredPosition = {540.0f, 260.0f};
    rt->sizeDelta = {200.0f, 200.0f};
    button->Add<Image>();
    button->Add<Button>()->onClick.push_back(Calls("button"));
    Frames(1);
    UiSystem::Get().Tap({640.0f, 360.0f});
    EXPECT_EQ(probe->calls, Strings{"button"});
}

TEST_F(TapTriggerTest, TheTriggerCallsForTheTaggedVisitorOnly) {
    SceneObject* spot = Make("Spot");
    auto* box = spot->Add<BoxCollider>();
    box->isTrigger = true;
    box->size = glm::vec3(2.0f);
    auto* events = spot->Add<TriggerEvents>();
    events->otherTag = "Police";
    events->onEnter.push_back(Calls("in"));
    events->onExit.push_back(Calls("out"));

    // Kinematic and without gravity, a visitor stays where SetPosition puts it. Both start at x =
    // 10, well outside the trigger, which spans -1 to 1.
    auto visitor = [&](const std::string& tag, float x) {
        SceneObject* o = Make(tag);
        o->tag = tag;
        o->SetPosition({x, 0.0f, 0.0f});
        o->Add<BoxCollider>();
        auto* body = o->Add<RigidBody>();
        body->useGravity = false;
        body->isKinematic = true;
        return o;
    };
    SceneObject* police = visitor("Police", 10.0f);
    SceneObject* other = visitor("Untagged", 10.0f);
    Frames(3, Time::kFixedStep);
    EXPECT_TRUE(probe->calls.empty());

    // The untagged visitor goes in first and stays inside, so the later "in" can only be due to
    // the tagged one.
    other->SetPosition({0.0f, 0.0f, 0.0f});
    Frames(3, Time::kFixedStep);
    EXPECT_TRUE(probe->calls.empty());

    police->SetPosition({0.0f, 0.0f, 0.0f});
    Frames(3, Time::kFixedStep);
    EXPECT_EQ(probe->calls, Strings{"in"});
    police->SetPosition({10.0f, 0.0f, 0.0f});
    Frames(3, Time::kFixedStep);
    EXPECT_EQ(probe->calls, (Strings{"in", "out"}));
}

}  // namespace
}  // namespace bh
