// The game suspended behind a full-screen ad: game time stands still without the time scale
// changing, the game reads no input, presses on it end without a click, and everything goes on
// from where it stood when the suspension ends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "platform/scene/registry.h"
#include "platform/system/app_suspension.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"

namespace bh {

// Counts what reaches it: physics ticks, the game time it saw pass, pointer lifts and clicks.
class SuspensionProbe : public Behaviour {
  public:
    int ticks = 0;
    int clicks = 0;
    int lifts = 0;
    // Raised by the callback that the first test hands to InvokeLater, not by any method of the
    // probe.
    int delayedCalls = 0;
    float walked = 0.0f;  // what a walker would cover: the Right key's axis times the frame time

    // Reached by name: the last test binds a button's onClick to "SuspensionProbe.Clicked", which
    // resolves through the operation registered in Bind.
    void Clicked() { ++clicks; }
    void OnPhysicsTick() override { ++ticks; }
    // The product stays at zero when either the axis or the frame time is zero, so an unchanged
    // total does not tell which one stopped it. The input test therefore also queries Input
    // directly.
    void OnFrame() override { walked += Input::GetAxis("Horizontal") * Time::DeltaTime(); }
    void OnPointerUp(const PointerEvent&) override { ++lifts; }

    static void Bind(ClassBinder<SuspensionProbe>& b) {
        b.Operation("Clicked", &SuspensionProbe::Clicked);
    }
};

namespace {

class AppSuspensionTest : public test::EngineTest {
  protected:
    // The UI and input state is reached through statics, so it is reset here before the probe
    // exists, and nothing from an earlier test leaks into the counts.
    void SetUp() override {
        EngineTest::SetUp();
        RegisterUi();
        Registry::Register<SuspensionProbe>("SuspensionProbe");
        UiSystem::Get().Reset();
        Input::Reset();
        probeObject = Make("Probe");
        probe = probeObject->Add<SuspensionProbe>();
        Frames(1);  // started
    }
    void TearDown() override {
        // The last test leaves its suspension open, so it is ended here. The other two have
        // already ended theirs, so this call also runs with nothing suspended.
        AppSuspension::End();
        UiSystem::Get().Reset();
        Input::Reset();
        AudioSystem::Get().Reset();
        Time::SetScale(1.0f);
        EngineTest::TearDown();
    }

    SceneObject* probeObject = nullptr;
    SuspensionProbe* probe = nullptr;
};

TEST_F(AppSuspensionTest, GameTimeStandsStillWithTheScaleKeptAndGoesOnAfterwards) {
    // Booked before the suspension begins. The 60 frames below last one second of unscaled time,
    // so a half-second wait would come due within them if game time still moved.
    probe->InvokeLater(0.5f, [this] { ++probe->delayedCalls; });
    AppSuspension::Begin();
    const double gameTime = Time::GameTime();
    const double unscaled = Time::UnscaledTime();
    const int ticks = probe->ticks;
    Frames(60);
    EXPECT_DOUBLE_EQ(Time::GameTime(), gameTime);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_EQ(probe->ticks, ticks) << "no physics behind the ad";
    EXPECT_EQ(probe->delayedCalls, 0) << "a wait of game time waits";
    EXPECT_NEAR(Time::UnscaledTime() - unscaled, 1.0, 1e-6) << "the ad's own clock runs";
    EXPECT_FLOAT_EQ(Time::Scale(), 1.0f);
    EXPECT_TRUE(AudioSystem::Get().Paused());

    // What the game writes meanwhile holds once the ad goes (a pause stays a pause).
    Time::SetScale(0.0f);
    // The suspension ends while the scale is zero, so the next 30 frames must still leave game
    // time where it was. Only setting the scale back to one lets it move.
    AppSuspension::End();
    EXPECT_FLOAT_EQ(Time::Scale(), 0.0f);
    EXPECT_FALSE(AudioSystem::Get().Paused());
    Frames(30);
    EXPECT_DOUBLE_EQ(Time::GameTime(), gameTime);
    Time::SetScale(1.0f);
    // A frame is 1/60 s, so 31 frames give about 0.517 s, one frame past the 0.5 s wait. Exactly
    // one call shows that the wait neither restarted nor fired twice.
    Frames(31);
    EXPECT_EQ(probe->delayedCalls, 1);
    EXPECT_GT(probe->ticks, ticks);
}

TEST_F(AppSuspensionTest, TheGameReadsNoInputAndAKeyHeldIntoTheAdIsLetGo) {
    Input::SetKey("Right", true);
    Input::SetAxis("Vertical", 0.5f);
    Input::SetMouseButton(1, true);
    Frames(6);
    const float before = probe->walked;
    // Shows that the held key really moves the walker, without which the unchanged totals below
    // would prove nothing.
    EXPECT_GT(before, 0.0f);

    AppSuspension::Begin();
    Input::SetKey("Escape", true);  // pressed on the ad
    struct Query {
        const char* what;
        bool got;
    };
    // The queries run while this array is being filled, before another frame passes, so the input
    // must already be silent in the very frame in which the suspension begins.
    const Query whileShown[] = {
        {"Right held", Input::GetKey("Right")},
        {"Right let go this frame", Input::GetKeyUp("Right")},
        {"Escape down", Input::GetKeyDown("Escape")},
        {"any key down", Input::AnyKeyDown()},
        {"secondary button held", Input::GetMouseButton(1)},
        {"stick axis", Input::GetAxis("Vertical") != 0.0f},
        {"keyboard axis", Input::GetAxis("Horizontal") != 0.0f},
    };
    for (const Query& q : whileShown)
        EXPECT_FALSE(q.got) << q.what;
    Frames(6);
    EXPECT_FLOAT_EQ(probe->walked, before);

    AppSuspension::End();
    EXPECT_FALSE(Input::GetKey("Right")) << "held into the ad: a fresh press is needed";
    EXPECT_FALSE(Input::GetKey("Escape")) << "pressed on the ad: never reached the game";
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.5f) << "the stick's own value is back";
    // Game time runs again here, so the unchanged total now rests on the axis alone: the key held
    // since before the ad must not steer.
    Frames(3);
    EXPECT_FLOAT_EQ(probe->walked, before);
    // The release followed by a press makes the fresh press that the game needs, and no frame has
    // to pass between the two.
    Input::SetKey("Right", false);
    Input::SetKey("Right", true);
    Frames(3);
    EXPECT_GT(probe->walked, before);
}

TEST_F(AppSuspensionTest, PressesOnTheGameEndWithoutAClickWhenTheAdOpens) {
    SceneObject* canvas = Make("Canvas");
    canvas->Add<Canvas>();
    SceneObject* button = Make("Pedal", canvas);
    auto* rt = button->Add<RectTransform>();
    rt->sizeDelta = glm::vec2(200.0f);
    button->Add<Image>();
    // A second probe sits on the button itself, so its lifts and clicks are counted apart from
    // those of the fixture's probe.
    auto* probeOnButton = button->Add<SuspensionProbe>();
    auto* b = button->Add<Button>();
    EventBinding click;
    click.target = button;
    click.call = "SuspensionProbe.Clicked";
    b->onClick.push_back(click);
    Frames(1);

    const glm::vec2 centre = UiSystem::Get().CenterOf(button);
    UiSystem::Get().HandlePointerDown(centre, 0);
    // Confirms that the press landed on the button, so that the missing click below comes from the
    // suspension and not from a miss.
    EXPECT_TRUE(UiSystem::Get().IsHeld(button));
    AppSuspension::Begin();
    EXPECT_FALSE(UiSystem::Get().IsPointerDown(0));
    EXPECT_EQ(probeOnButton->lifts, 1) << "the press ends as a lift";
    // This lift arrives after its press has already been ended, so it must add neither a click nor
    // a second lift.
    UiSystem::Get().HandlePointerUp(centre, 0);  // the finger leaves the glass on the ad
    EXPECT_EQ(probeOnButton->clicks, 0);
    EXPECT_EQ(probeOnButton->lifts, 1);
}

}  // namespace
}  // namespace bh
