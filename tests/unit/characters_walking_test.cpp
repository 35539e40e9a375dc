// Walking the baby in the shipped gameplay scene as a player does: the on-screen stick dragged
// through the UI's pointer queue and the walk keys pressed, with the follow camera swinging round
// behind the baby. The stick must keep working after a ride in the toy car, the footsteps must
// follow every kind of walk, a held direction must walk a straight line, and the baby must get
// past the doorways and furniture of the hall without snagging.

#include <cmath>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "characters/ride_on_car.h"
#include "core/static_variables.h"
#include "gtest/gtest.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "shipped_scene.h"

namespace bh::test {
namespace {

using SV = StaticVariables;
constexpr double kFrame = 1.0 / 60.0;

class GamePlayWalk : public ::testing::Test {
  protected:
    ShippedScene shipped;
    SceneObject* baby = nullptr;
    glm::vec2 knobAt{0.0f};

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(shipped.Open("gameplay_walk")); }
    void TearDown() override { shipped.Close(); }

    // The shipped scene at a level, its objective panel dismissed with the OK button.
    void Start(int level, int character) {
        ASSERT_NO_FATAL_FAILURE(ShippedScene::LoadLevel("GamePlay", level, character));
        Frames(2);
        Tap("/HUD/ObjectivePanel/Card/OkButton");
        Frames(2);
        baby = At("/Babies/Baby" + std::to_string(character));
        ASSERT_NE(baby, nullptr);
        ASSERT_FALSE(At("/HUD/ObjectivePanel")->ActiveSelf());
        knobAt = UiSystem::Get().CenterOf(At("/HUD/JoyStickBackGround/JoyStickKnob"));
    }
    static SceneObject* At(const std::string& path) { return ShippedScene::At(path); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Engine::Get().RunFrame(kFrame);
    }
    void Tap(const std::string& path) {
        SceneObject* widget = At(path);
        ASSERT_NE(widget, nullptr) << path;
        const glm::vec2 at = UiSystem::Get().CenterOf(widget);
        UiSystem::Get().PointerDown(at);
        UiSystem::Get().PointerUp(at);
        Frames(1);
    }
    // The finger on the knob, then slid to `tilt` (-1 .. 1 each way) of the stick's range.
    void HoldStick(glm::vec2 tilt) {
        UiSystem::Get().PointerDown(knobAt);
        Frames(1);
        const int steps = 4;
        for (int i = 1; i <= steps; ++i) {
            UiSystem::Get().PointerMove(knobAt + tilt * (100.0f * float(i) / float(steps)));
            Frames(1);
        }
    }
    void LiftStick(glm::vec2 tilt) {
        UiSystem::Get().PointerUp(knobAt + tilt * 100.0f);
        Frames(1);
    }
    // The arrow keys of a direction: x right (+1) or left (-1), y up (+1) or down (-1).
    static std::vector<std::string> KeysFor(glm::ivec2 direction) {
        std::vector<std::string> keys;
        if (direction.x > 0) keys.push_back("Right");
        if (direction.x < 0) keys.push_back("Left");
        if (direction.y > 0) keys.push_back("Up");
        if (direction.y < 0) keys.push_back("Down");
        return keys;
    }
    static void PressKeys(const std::vector<std::string>& keys, bool down) {
        for (const std::string& key : keys)
            Input::SetKey(key, down);
    }
    glm::vec2 Floor() const { return {baby->Position().x, baby->Position().z}; }
    // The floor direction a screen direction points to, as the camera shows it now.
    static glm::vec2 OnFloor(glm::vec2 screen) {
        const SceneObject* eye = Camera::Main()->Owner();
        const glm::vec2 right = glm::normalize(glm::vec2(eye->Right().x, eye->Right().z));
        const glm::vec2 forward = glm::normalize(glm::vec2(eye->Forward().x, eye->Forward().z));
        return glm::normalize(right * screen.x + forward * screen.y);
    }
    // The stick tilt that points, on the screen as it is now, at a heading on the floor (degrees
    // from +Z toward +X).
    static glm::vec2 TiltToward(float heading) {
        const glm::vec2 want(std::sin(glm::radians(heading)), std::cos(glm::radians(heading)));
        const SceneObject* eye = Camera::Main()->Owner();
        const glm::vec2 right = glm::normalize(glm::vec2(eye->Right().x, eye->Right().z));
        const glm::vec2 forward = glm::normalize(glm::vec2(eye->Forward().x, eye->Forward().z));
        return {glm::dot(want, right), glm::dot(want, forward)};
    }
    static float DegreesBetween(glm::vec2 a, glm::vec2 b) {
        const float c = glm::dot(glm::normalize(a), glm::normalize(b));
        return glm::degrees(std::acos(std::clamp(c, -1.0f, 1.0f)));
    }
};

// Level 1: beside the car, in, a short wait, out, then the stick walks the baby again.
TEST_F(GamePlayWalk, StickWalksTheBabyAfterARideInTheCar) {
    ASSERT_NO_FATAL_FAILURE(Start(1, 0));
    baby->SetPosition(glm::vec3(-1.0f, 0.0f, -2.6f));
    Frames(3);
    ASSERT_TRUE(At("/HUD/GetInButton")->ActiveInScene());
    Tap("/HUD/GetInButton");
    ASSERT_TRUE(At("/RideOnCar")->Get<RideOnCar>()->InCar());
    Frames(30);
    // While driving the stick is out of sight and out of reach, its object still up.
    EXPECT_FALSE(At("/HUD/JoyStickBackGround")->Get<Image>()->Enabled());
    EXPECT_FALSE(At("/HUD/JoyStickBackGround/JoyStickKnob")->Get<Image>()->Enabled());
    EXPECT_TRUE(At("/HUD/JoyStickBackGround/JoyStickKnob")->ActiveInScene());
    Tap("/HUD/CarControls/GetOutButton");
    ASSERT_FALSE(At("/RideOnCar")->Get<RideOnCar>()->InCar());
    Frames(3);
    EXPECT_TRUE(At("/HUD/JoyStickBackGround/JoyStickKnob")->Get<Image>()->Enabled());
    const glm::vec2 out = Floor();
    HoldStick({-1, 0});
    Frames(40);
    LiftStick({-1, 0});
    EXPECT_GT(glm::distance(Floor(), out), 1.5f) << "the stick no longer walks the baby";
}

// The footsteps sound for every way of walking and stop when it ends; while the objective panel
// is up the keys walk nothing and sound nothing.
TEST_F(GamePlayWalk, FootstepsFollowTheStickAndTheKeys) {
    const std::vector<std::vector<std::string>> keySets = {{"Up"}, {"W"}, {"Left", "Down"}, {"D"}};
    auto footsteps = [&] { return At("/Babies/Baby0/Footsteps")->Get<AudioSource>(); };
    ASSERT_NO_FATAL_FAILURE(Start(1, 0));
    EXPECT_TRUE(footsteps()->Mute());
    HoldStick({0, 1});
    EXPECT_FALSE(footsteps()->Mute());
    LiftStick({0, 1});
    Frames(1);
    EXPECT_TRUE(footsteps()->Mute());
    for (const auto& keys : keySets) {
        PressKeys(keys, true);
        Frames(3);
        EXPECT_FALSE(footsteps()->Mute()) << keys[0];
        PressKeys(keys, false);
        Frames(3);
        EXPECT_TRUE(footsteps()->Mute()) << keys[0];
    }
    Tap("/HUD/PauseButton");
    PressKeys({"Up"}, true);
    Frames(3);
    EXPECT_TRUE(footsteps()->Mute()) << "paused, yet footsteps";
    PressKeys({"Up"}, false);
}

// Eight directions held at full tilt from open floor of the living room, with the stick
// and with the keys: after the first half second every stretch of the path keeps within 20
// degrees of the direction the screen showed when the input began, while the camera swings round.
TEST_F(GamePlayWalk, HeldDirectionWalksAStraightLine) {
    const glm::ivec2 directions[] = {{0, 1},  {1, 1},   {1, 0},  {1, -1},
                                     {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    for (bool keys : {false, true}) {
        for (glm::ivec2 direction : directions) {
            SCOPED_TRACE((keys ? "keys " : "stick ") + std::to_string(direction.x) + "," +
                         std::to_string(direction.y));
            ASSERT_NO_FATAL_FAILURE(Start(1, 0));
            baby->SetPosition(glm::vec3(-5.2f, 0.0f, -4.3f));  // clear of toys and walkers
            Frames(30);
            const glm::vec2 screen = glm::normalize(glm::vec2(direction));
            const glm::vec2 held = OnFloor(screen);
            const float cameraYaw = Camera::Main()->Owner()->EulerAngles().y;
            if (keys)
                PressKeys(KeysFor(direction), true);
            else
                HoldStick(screen);
            Frames(keys ? 30 : 25);  // half a second in all
            glm::vec2 from = Floor();
            for (int stretch = 0; stretch < 3; ++stretch) {
                Frames(6);
                const glm::vec2 to = Floor();
                ASSERT_GT(glm::distance(from, to), 0.2f)
                    << "the baby hardly moves at " << to.x << "," << to.y;
                EXPECT_LT(DegreesBetween(to - from, held), 20.0f) << "stretch " << stretch;
                from = to;
            }
            if (direction.x != 0) {
                const float swung = std::fabs(Camera::Main()->Owner()->EulerAngles().y - cameraYaw);
                EXPECT_GT(std::min(swung, 360.0f - swung), 20.0f) << "the camera should swing";
            }
            if (keys)
                PressKeys(KeysFor(direction), false);
            else
                LiftStick(screen);
        }
    }
}

// A new direction is read against the view of the moment it is pressed: after walking right long
// enough for the camera to swing behind the baby, up walks where the camera now looks.
TEST_F(GamePlayWalk, NewDirectionTakesTheViewOfItsMoment) {
    ASSERT_NO_FATAL_FAILURE(Start(1, 0));
    baby->SetPosition(glm::vec3(-9.0f, 0.0f, -4.0f));
    Frames(30);
    PressKeys({"Right"}, true);
    Frames(90);
    PressKeys({"Right"}, false);
    PressKeys({"Up"}, true);
    const glm::vec2 held = OnFloor({0, 1});
    Frames(30);
    const glm::vec2 from = Floor();
    Frames(20);
    EXPECT_LT(DegreesBetween(Floor() - from, held), 20.0f);
    PressKeys({"Up"}, false);
}

// Walks of the hall into the spots where a baby used to stick: the wall ends of the nursery's and
// the washroom's doorways met head-on or at an angle, and the plant pot against the hall wall
// between the two doors, from either side and head-on. Each must get past within its time.
// A long stretch of wall, met head-on, still holds the baby where it is.
TEST_F(GamePlayWalk, GetsPastDoorwaysAndThePlantPot) {
    struct Case {
        const char* what;
        glm::vec2 from;
        float heading;  // degrees from +Z toward +X, on the floor
        float seconds;
        bool (*past)(glm::vec2);
    };
    const Case cases[] = {
        {"nursery door, wall end head-on",
         {-1.3f, 0.2f},
         0,
         1.2f,
         [](glm::vec2 p) { return p.y > 2.0f; }},
        {"nursery door, wall end from further out",
         {-1.6f, -0.5f},
         0,
         1.5f,
         [](glm::vec2 p) { return p.y > 2.0f; }},
        {"nursery door, from the washroom side",
         {-2.5f, -0.5f},
         30,
         2.0f,
         [](glm::vec2 p) { return p.y > 2.0f; }},
        {"nursery door, leaning toward the wall",
         {-1.3f, 0.0f},
         -10,
         1.5f,
         [](glm::vec2 p) { return p.y > 2.0f; }},
        {"nursery door, far wall end head-on",
         {1.3f, 0.2f},
         0,
         1.2f,
         [](glm::vec2 p) { return p.y > 2.0f; }},
        {"washroom door, wall end head-on",
         {-6.8f, 0.2f},
         0,
         1.2f,
         [](glm::vec2 p) { return p.y > 2.0f; }},
        {"plant pot, along the wall going west",
         {-3.5f, 0.6f},
         -90,
         2.0f,
         [](glm::vec2 p) { return p.x < -6.5f; }},
        {"plant pot, leaning into the wall going west",
         {-3.5f, 0.6f},
         -85,
         2.0f,
         [](glm::vec2 p) { return p.x < -6.5f; }},
        {"plant pot, along the wall going east",
         {-7.0f, 0.5f},
         90,
         2.0f,
         [](glm::vec2 p) { return p.x > -4.5f; }},
        {"plant pot, head-on from the hall",
         {-5.5f, -1.5f},
         0,
         1.5f,
         [](glm::vec2 p) { return p.y > 0.45f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Start(1, 0));
        baby->SetPosition(glm::vec3(c.from.x, 0.0f, c.from.y));
        Frames(20);
        const glm::vec2 tilt = TiltToward(c.heading);
        HoldStick(tilt);
        int frames = 0;
        while (!c.past(Floor()) && frames < int(c.seconds * 60.0f)) {
            Frames(1);
            ++frames;
        }
        EXPECT_TRUE(c.past(Floor())) << "stuck at " << Floor().x << ", " << Floor().y;
        LiftStick(tilt);
    }
    // Head-on at the middle of the hall wall: the baby stops at it and stays put.
    ASSERT_NO_FATAL_FAILURE(Start(1, 0));
    baby->SetPosition(glm::vec3(-3.0f, 0.0f, -0.6f));
    Frames(20);
    HoldStick(TiltToward(0));
    Frames(90);
    EXPECT_NEAR(Floor().x, -3.0f, 0.02f);
    EXPECT_NEAR(Floor().y, 1.0f - 0.12f - 0.28f, 0.02f);
}

// Level 7's first toy, the ball: walked into with the stick it is picked up where it lies.
TEST_F(GamePlayWalk, LevelSevenBallIsPickedUpOnTouch) {
    ASSERT_NO_FATAL_FAILURE(Start(7, 0));
    SceneObject* ball = At("/LevelProps/Props7/00Ball");
    const glm::vec3 lies = ball->Position();
    const glm::vec2 way = glm::vec2(lies.x, lies.z) - Floor();
    HoldStick(TiltToward(glm::degrees(std::atan2(way.x, way.y))));
    for (int frame = 0; frame < 120 && SV::PickedToys == 0; ++frame)
        Frames(1);
    EXPECT_EQ(SV::PickedToys, 1);
    EXPECT_NEAR(glm::distance(ball->Position(), lies), 0.0f, 1e-4f);
    EXPECT_FALSE(ball->ActiveSelf());
}

}  // namespace
}  // namespace bh::test
