// The movement stick on the UI's pointer path, the follow camera, and the player movement
// controller the stick drives.
#include <cmath>
#include <glm/glm.hpp>

#include "characters/character_classes.h"
#include "characters/joystick.h"
#include "characters/smooth_follow.h"
#include "core/static_variables.h"
#include "engine_fixture.h"
#include "platform/animation/animation.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/player_movement.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"

namespace bh::test {
namespace {

using SV = StaticVariables;

// Feeds pointer events through UiSystem and reads the results back as the knob's position, the
// Input axes and the SV::walking flag. MakeStick comes first in each test; Hold then starts a drag
// and Lift ends it.
class StickJoystick : public EngineTest {
  protected:
    SceneObject* knob = nullptr;
    Joystick* stick = nullptr;
    const glm::vec2 rest{190, 180};

    void SetUp() override {
        RegisterUi();
        RegisterCharacterClasses();
        EngineTest::SetUp();
        // The UI, the axes and the SV values are shared by the whole process, so they are reset
        // both before and after each test; a held pointer or a left-over axis would otherwise leak
        // into the next one.
        UiSystem::Get().Reset();
        Input::Reset();
        SV::RestoreStartValues();
    }
    void TearDown() override {
        UiSystem::Get().Reset();
        Input::Reset();
        EngineTest::TearDown();
        SV::RestoreStartValues();
    }
    // The stick as the HUD has it: a base at (190, 180) with the knob in its middle.
    void MakeStick(Joystick::AxisOption axes = Joystick::AxisOption::Both) {
        SceneObject* canvas = Make("Canvas");
        canvas->Add<Canvas>();
        SceneObject* base = Make("Base", canvas);
        auto* rt = base->Add<RectTransform>();
        // With both anchors on the canvas's (0, 0) corner, anchoredPosition is measured from
        // there, so rest serves both as the base's place and as the pointer position in Hold and
        // Lift.
        rt->anchorMin = rt->anchorMax = glm::vec2(0.0f);
        rt->anchoredPosition = rest;
        rt->sizeDelta = glm::vec2(250.0f);
        base->Add<Image>();
        knob = Make("Knob", base);
        knob->Add<RectTransform>()->sizeDelta = glm::vec2(116.0f);
        knob->Add<Image>();
        knob->SetActive(false);  // the stick's settings come first, as scene data gives them
        stick = knob->Add<Joystick>();
        stick->axesToUse = axes;
        knob->SetActive(true);
        Frames(1);
    }
    glm::vec2 Knob() const { return knob->Get<RectTransform>()->GetPosition(); }
    // Presses on the knob's middle before moving, so the offset is the whole length of the drag.
    // The pointer stays down afterwards, and the axes can be read while the stick is held.
    void Hold(glm::vec2 offset) {
        UiSystem::Get().HandlePointerDown(rest);
        UiSystem::Get().HandlePointerMove(rest + offset);
    }
    void Lift(glm::vec2 offset) { UiSystem::Get().HandlePointerUp(rest + offset); }
};

TEST_F(StickJoystick, DragStopsAtTheRimAndLiftReturns) {
    MakeStick();
    // The knob travels at most 100 units from its rest: a drag of 150 leaves it at 100, and the
    // axis reads 100 / 100 = 1 rather than 1.5.
    Hold({150, 0});
    EXPECT_NEAR(glm::distance(Knob(), rest + glm::vec2(100, 0)), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_TRUE(SV::walking);
    Lift({150, 0});
    EXPECT_NEAR(glm::distance(Knob(), rest), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_FALSE(SV::walking);
}

TEST_F(StickJoystick, OffsetIsTruncatedToWholeUnits) {
    MakeStick();
    // Truncation goes toward zero: 30.7 becomes 30 and -40.2 becomes -40, where rounding down
    // would give -41. The axes come from the truncated offset, so 30 / 100 reads 0.3 and not
    // 0.307.
    Hold({30.7f, -40.2f});
    EXPECT_NEAR(glm::distance(Knob(), rest + glm::vec2(30, -40)), 0.0f, 1e-3f);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-6f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), -0.4f, 1e-6f);
}

TEST_F(StickJoystick, OnlyHorizontalIgnoresUpAndDown) {
    MakeStick(Joystick::AxisOption::OnlyHorizontal);
    EXPECT_TRUE(Input::HasAxis("Horizontal"));
    EXPECT_FALSE(Input::HasAxis("Vertical"));
    // The 60 upward is dropped before the knob moves, and only 20 / 100 = 0.2 reaches the one axis
    // there is.
    Hold({20, 60});
    EXPECT_NEAR(glm::distance(Knob(), rest + glm::vec2(20, 0)), 0.0f, 1e-3f);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.2f, 1e-6f);
    EXPECT_FALSE(Input::HasAxis("Vertical"));
}

// Switching the stick's object off puts the knob back and removes the axes; switched on again it
// registers the same axes once more, so the stick drives the character as before.
TEST_F(StickJoystick, SwitchedOffAndOnTheStickRegistersItsAxesAgain) {
    MakeStick();
    Hold({50, 50});
    // The parent is switched off, not the knob itself, so the stick has to react to being hidden
    // through its hierarchy.
    knob->Parent()->SetActive(false);
    EXPECT_FALSE(Input::HasAxis("Horizontal"));
    EXPECT_FALSE(Input::HasAxis("Vertical"));
    EXPECT_TRUE(SV::walking);  // the flag is the drag's, not the stick's
    EXPECT_NEAR(glm::distance(Knob(), rest), 0.0f, 1e-3f);
    Hold({50, 50});  // a drag on the hidden stick writes nothing
    EXPECT_FALSE(Input::HasAxis("Horizontal"));
    knob->Parent()->SetActive(true);
    EXPECT_TRUE(Input::HasAxis("Horizontal"));
    EXPECT_TRUE(Input::HasAxis("Vertical"));
    // The axis comes back at zero: neither the drag cut off by the switch nor the one made while
    // hidden carries over.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    Hold({50, 50});
    EXPECT_NEAR(glm::distance(Knob(), rest + glm::vec2(50, 50)), 0.0f, 1e-3f);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-6f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.5f, 1e-6f);
}

// A horizontal-only stick brings back only its one axis.
TEST_F(StickJoystick, OnlyTheDrivenAxisComesBack) {
    MakeStick(Joystick::AxisOption::OnlyHorizontal);
    // No frame runs between the two switches or before the checks, so the axis must be registered
    // within SetActive itself.
    knob->SetActive(false);
    knob->SetActive(true);
    EXPECT_TRUE(Input::HasAxis("Horizontal"));
    EXPECT_FALSE(Input::HasAxis("Vertical"));
}

// ---- the follow camera --------------------------------------------------------------------

class StickFollowCamera : public EngineTest {
  protected:
    void SetUp() override {
        RegisterCharacterClasses();
        EngineTest::SetUp();
        // The chosen character's number lives in SV and picks the camera's target, so a value set
        // by one test must not reach another.
        SV::RestoreStartValues();
    }
    void TearDown() override {
        EngineTest::TearDown();
        SV::RestoreStartValues();
    }
};

TEST_F(StickFollowCamera, FollowsTheChosenCharactersTarget) {
    SV::CharachterId = 3;
    SceneObject* camera = Make("Camera");
    auto* follow = camera->Add<SmoothFollow>();
    for (int k = 0; k < 10; ++k) {
        SceneObject* target = Make("Target" + std::to_string(k));
        // Each target stands at x = its index, so the camera's x also tells which one was
        // followed.
        target->SetLocalPosition(glm::vec3(float(k), 1.0f, 0.0f));
        follow->CamTargets.push_back(target);
    }
    follow->distance = 4.0f;
    follow->height = 3.0f;
    follow->heightDamping = 1000.0f;  // at once
    Frames(1);
    EXPECT_EQ(follow->target.get(), follow->CamTargets[3].get());
    // Target 3 is at (3, 1, 0) and faces +Z, so 4 behind and 3 above it is (3, 1 + 3, 0 - 4).
    EXPECT_NEAR(glm::distance(camera->Position(), glm::vec3(3, 4, -4)), 0.0f, 1e-4f);
    const glm::vec3 toTarget = glm::normalize(glm::vec3(3, 1, 0) - camera->Position());
    EXPECT_NEAR(glm::distance(camera->Forward(), toTarget), 0.0f, 1e-4f);
}

TEST_F(StickFollowCamera, TurnsAFractionOfTheRemainingYawEachFrame) {
    SceneObject* camera = Make("Camera");
    auto* follow = camera->Add<SmoothFollow>();
    SceneObject* target = Make("Target");
    target->SetEulerAngles(glm::vec3(0, 90, 0));
    // All ten entries are the same target, so the test doesn't depend on which character the start
    // values choose.
    follow->CamTargets.assign(10, target);
    follow->rotationDamping = 3.0f;
    float yaw = 0.0f;
    for (int frame = 0; frame < 5; ++frame) {
        Frames(1, 1.0 / 60.0);
        // The fraction turned is damping times frame time, 3 / 60 = 1 / 20 of what is left: 4.5
        // degrees in the first frame, then 85.5 / 20 more to reach 8.775.
        yaw += (90.0f - yaw) / 20.0f;
        EXPECT_NEAR(camera->EulerAngles().y, yaw, 1e-2f) << "frame " << frame;
    }
    // the shorter way round: from 350 toward 10 goes up through 0
    EXPECT_NEAR(SmoothFollow::TurnToward(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
    // The short way from 10 to 350 is 20 degrees down, and a quarter of that gives 5. Results
    // aren't wrapped, which is why the case above expects 360 and not 0.
    EXPECT_NEAR(SmoothFollow::TurnToward(10.0f, 350.0f, 0.25f), 5.0f, 1e-4f);
    // without damping the camera keeps its heading
    follow->rotationDamping = 0.0f;
    // Five frames have brought the yaw to about 20.4 degrees, far from the target's 90, so any
    // turning still going on would show.
    const float before = camera->EulerAngles().y;
    Frames(3);
    EXPECT_NEAR(camera->EulerAngles().y, before, 1e-2f);
}

TEST_F(StickFollowCamera, MissingTargetLeavesTheCameraAndWarns) {
    SV::CharachterId = 7;
    SceneObject* camera = Make("Camera");
    camera->SetLocalPosition(glm::vec3(1, 2, 3));
    // Character 7 lies past the end of a two-entry list, so the lookup must check the size before
    // it indexes.
    camera->Add<SmoothFollow>()->CamTargets.resize(2);
    Frames(2);
    EXPECT_EQ(camera->Position(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(Logged(
        "SmoothFollow on /Camera: no follow target for character 7; the camera stays where it is"));
}

// ---- the player movement controller ---------------------------------------------------------

class StickPlayerMovement : public EngineTest {
  protected:
    SceneObject* player = nullptr;
    SceneObject* camera = nullptr;
    PlayerMovement* movement = nullptr;

    void SetUp() override {
        RegisterPhysics();
        RegisterAnimationAndMedia();
        RegisterUi();
        RegisterCharacterClasses();
        EngineTest::SetUp();
        Input::Reset();
        SceneObject* floor = Make("Floor");
        // One unit thick and centred half a unit down, the floor has its top at y = 0, the height
        // the tests expect of a standing player.
        floor->SetLocalPosition(glm::vec3(0, -0.5f, 0));
        floor->SetLocalScale(glm::vec3(40, 1, 40));
        floor->Add<BoxCollider>();
        camera = Make("Camera");
        camera->tag = "MainCamera";
        camera->Add<Camera>();
        player = Make("Player");
        auto* mover = player->Add<CharacterMover>();
        // Raises the collision shape above the object's origin, so that the origin is at the feet
        // and Position().y reads near 0 on the floor.
        mover->center = glm::vec3(0, 0.5f, 0);
        movement = player->Add<PlayerMovement>();
        Frames(10);  // settles on the floor
    }
    void TearDown() override {
        Input::Reset();
        EngineTest::TearDown();
    }
};

// Up on the stick walks where the camera looks, right walks to its right; the character turns to
// face where it goes.
TEST_F(StickPlayerMovement, WalksRelativeToTheCameraAndFacesItsWay) {
    camera->SetEulerAngles(glm::vec3(30, 90, 0));  // looking down toward +X
    Input::SetAxis("Vertical", 1.0f);
    Frames(60);
    const glm::vec3 p = player->Position();
    // Sixty frames are one second, so the distance equals walkSpeed. The camera's 30 degree pitch
    // must not shorten it: the walk uses only the heading.
    EXPECT_NEAR(p.x, movement->walkSpeed, 0.15f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    EXPECT_NEAR(p.y, 0.0f, 0.05f);
    EXPECT_NEAR(player->EulerAngles().y, 90.0f, 0.5f);
    Input::SetAxis("Vertical", 0.0f);
    Input::SetAxis("Horizontal", 1.0f);  // the camera's right is -Z
    Frames(30);
    // Half a second to the camera's right, which is -Z, and facing -Z is a yaw of 180.
    EXPECT_NEAR(player->Position().z, -0.5f * movement->walkSpeed, 0.15f);
    EXPECT_NEAR(player->EulerAngles().y, 180.0f, 0.5f);
    // The forward vector's downward part is dropped, leaving (0, 0, 1); 3 right and 4 forward make
    // (3, 0, 4), which divided by its length 5 is (0.6, 0, 0.8).
    EXPECT_EQ(PlayerMovement::WalkDirection({3, 4}, {1, 0, 0}, {0, -1, 1}),
              glm::vec3(0.6f, 0, 0.8f));
}

TEST_F(StickPlayerMovement, WallsStopTheWalk) {
    SceneObject* wall = Make("Wall");
    wall->SetLocalPosition(glm::vec3(0, 1, 2));
    wall->SetLocalScale(glm::vec3(6, 2, 0.2f));
    wall->Add<BoxCollider>();
    Input::SetAxis("Vertical", 1.0f);
    Frames(120);
    // The wall's near face is at 2 - 0.1 = 1.9; the body's own reach keeps its centre a further
    // 0.3 back, with 0.01 of slack.
    EXPECT_LT(player->Position().z, 1.9f - 0.3f + 0.01f);
    // The lower bound shows that the player did walk up to the wall and wasn't held somewhere
    // before it.
    EXPECT_GT(player->Position().z, 1.5f);
}

TEST_F(StickPlayerMovement, HopsFromTheFloorAndLandsAgain) {
    PlayerMovement::Jump();
    // Checked 0.2 s into the hop, while the player is well off the floor; the 60 frames after that
    // leave a second to come down.
    Frames(12);
    EXPECT_GT(player->Position().y, 0.4f);
    Frames(60);
    EXPECT_NEAR(player->Position().y, 0.0f, 0.02f);
    EXPECT_TRUE(player->Get<CharacterMover>()->IsGrounded());
}

TEST_F(StickPlayerMovement, StandsWhileTheControlsAreOff) {
    SceneObject* knob = Make("Knob");
    movement->controls = knob->Add<Image>();
    knob->Get<Image>()->SetEnabled(false);
    Input::SetAxis("Vertical", 1.0f);
    PlayerMovement::Jump();
    Frames(30);
    // One length covers both requests: neither the held axis nor the hop may move the player while
    // the image is disabled.
    EXPECT_NEAR(glm::length(player->Position()), 0.0f, 1e-3f);
    // The axis was never cleared, so enabling the image is enough to set the player walking, with
    // no new input.
    knob->Get<Image>()->SetEnabled(true);
    Frames(30);
    EXPECT_GT(player->Position().z, 1.0f);
}

TEST_F(StickPlayerMovement, PlaysWalkAndIdleClips) {
    // Added after SetUp has already run ten frames, so the movement must cope with an Animation
    // that appears later than itself.
    auto* animation = player->Add<Animation>();
    for (const char* name : {"Idle", "Walk"}) {
        AnimationClip clip;
        clip.name = name;
        clip.length = 1.0f;
        clip.loop = true;
        animation->clips.push_back(clip);
    }
    Frames(2);
    EXPECT_TRUE(animation->IsPlaying("Idle"));
    // A negative sideways axis counts as walking too: the clip depends on whether the stick is
    // pushed, not on which way.
    Input::SetAxis("Horizontal", -1.0f);
    Frames(2);
    EXPECT_TRUE(animation->IsPlaying("Walk"));
    Input::SetAxis("Horizontal", 0.0f);
    Frames(2);
    EXPECT_TRUE(animation->IsPlaying("Idle"));
}

}  // namespace
}  // namespace bh::test
