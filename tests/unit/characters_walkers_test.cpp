// Patrolling characters on their routes, the player's footsteps, pushing loose objects, the
// attack switches and the spinning prop, driven through real frames.
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "characters/attak_foot_script.h"
#include "characters/attak_punch_script.h"
#include "characters/charachter_walking_sound_control.h"
#include "characters/character_movement.h"
#include "characters/character_movement_with_pause.h"
#include "characters/move_obj.h"
#include "characters/vert.h"
#include "characters/walker_classes.h"
#include "core/static_variables.h"
#include "engine_fixture.h"
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/registry.h"

namespace bh::test {
namespace {

using SV = StaticVariables;

// Each test builds its objects in an empty scene, runs frames of a chosen length, and reads back
// positions, waypoint indices, clip names, velocities or log lines. The Walkers fixture registers
// the component classes and resets the static game state around every test. MakeWalker assembles a
// complete character before any frame runs, and FramesUntil steps the engine until a condition
// holds. Tests that repeat a whole scenario reset the engine between passes, so each pass starts
// in a fresh scene.
constexpr double kFrame = 1.0 / 60.0;

// Writes a field through its reflected description instead of a C++ member, so the value goes in
// as JSON.
void SetField(Component* c, const std::string& field, const Json& value) {
    const FieldInfo* f = c->Class()->FindField(field);
    // A failed ASSERT returns from this helper only; the calling test carries on with the field
    // unset, though it is marked as failed.
    ASSERT_NE(f, nullptr) << field;
    f->set(c, value, nullptr);
}

// Drops the height, so a distance between two results is measured on the floor; world z becomes y
// of the result.
glm::vec2 Flat(const glm::vec3& v) {
    return {v.x, v.z};
}

// Shared setup for all the tests here, including those without a walking character; walker and
// anim stay null unless a test calls MakeWalker.
class Walkers : public EngineTest {
  protected:
    void SetUp() override {
        RegisterPhysics();
        RegisterAnimationAndMedia();
        RegisterWalkerClasses();
        EngineTest::SetUp();
        // Cleared after the base setup, so lines logged while the engine was starting cannot
        // satisfy a later Logged check.
        Log::Clear();
        SV::RestoreStartValues();
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The values are static and outlive the scene, so they are put back on the way out as well
        // as on the way in.
        SV::RestoreStartValues();
    }

    // A character at the origin facing +Z, with a mover and the clips of the house's walkers;
    // the idle clips are short and do not loop, so a clip played once is seen to end.
    template <class T>
    T* MakeWalker(const std::vector<glm::vec3>& points, float pause = 0.0f) {
        walker = Make("Walker");
        walker->Add<CharacterMover>();
        anim = walker->Add<Animation>();
        // Nothing starts by itself, so a clip seen playing later was started by the movement
        // component.
        anim->playAutomatically = false;
        SetField(anim, "clips", Json::parse(R"([
            {"name": "Walk", "length": 1, "loop": true},
            {"name": "Idle_Combat_Neck0", "length": 0.1},
            {"name": "Idle_Combat_Shoulders", "length": 0.1}])"));
        // The route and the pause are filled in after the component is added but before any frame
        // runs, so its first frame already sees all the points.
        T* movement = walker->Add<T>();
        movement->pauseDuration = pause;
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Points are named P0, P1 and so on, in route order.
            SceneObject* p = Make("P" + std::to_string(i));
            p->SetPosition(points[i]);
            movement->waypoint.push_back(p);
        }
        return movement;
    }
    // Runs frames until `done` holds, at most `limit`; false when it never did.
    template <class F>
    bool FramesUntil(F done, int limit = 2000, double dt = kFrame) {
        // The condition is tested before each frame, so no frame runs when it already holds. The
        // check after the loop covers the result of the last allowed frame.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frames(1, dt);
        }
        return done();
    }

    // Both point to the latest character built; a test that resets the engine must call MakeWalker
    // again before using them.
    SceneObject* walker = nullptr;
    Animation* anim = nullptr;
};

// ---- Routes -------------------------------------------------------------------------------

TEST_F(Walkers, FieldsAndDefaultsAsSceneDataNamesThem) {
    for (const char* name : {"CharacterMovement", "CharacterMovementWithPause"}) {
        const ClassInfo* info = Registry::Find(name);
        ASSERT_NE(info, nullptr) << name;
        std::vector<std::string> fields;
        for (const auto& f : info->fields)
            if (f.name != "enabled") fields.push_back(f.name);
        // Comparing vectors checks the order of the fields as well as their names, and both
        // classes must expose the same list.
        EXPECT_EQ(fields, (std::vector<std::string>{"waypoint", "patrolSpeed", "loop",
                                                    "dampingLook", "pauseDuration", "curTime",
                                                    "currentWaypoint", "character"}))
            << name;
        // The defaults are read from an instance straight from the factory, with no scene object
        // or frame involved.
        auto made = info->factory();
        EXPECT_EQ(info->FindField("patrolSpeed")->get(made.get()), 3.0) << name;
        EXPECT_EQ(info->FindField("loop")->get(made.get()), true) << name;
        EXPECT_EQ(info->FindField("dampingLook")->get(made.get()), 6.0) << name;
        EXPECT_EQ(info->FindField("pauseDuration")->get(made.get()), 0.0) << name;
    }
}

// With no pause the index moves on in the frame the character is first found at the point,
// without a step there, and the next frame walks toward the next point.
TEST_F(Walkers, NoPauseMovesOnInTheArrivalFrame) {
    auto* m = MakeWalker<CharacterMovement>({{2, 0, 0}, {2, 0, 3}});
    Frames(1);
    ASSERT_TRUE(FramesUntil(
        [&] { return glm::length(Flat(walker->Position()) - glm::vec2(2, 0)) < 0.3f; }));
    // FramesUntil stops right after the frame whose step brought the character within 0.3 of the
    // point. The component has not yet found itself there, so the index is still 0.
    EXPECT_EQ(m->CurrentWaypoint(), 0);
    const glm::vec3 arrived = walker->Position();
    Frames(1);
    EXPECT_EQ(m->CurrentWaypoint(), 1);
    EXPECT_EQ(m->CurTime(), 0.0f);
    EXPECT_EQ(walker->Position(), arrived);
    Frames(1);
    const glm::vec3 step = walker->Position() - arrived;
    // A step is 3 / 60 = 0.05 units long and aims straight at the point, even though the character
    // has not finished turning toward it.
    const glm::vec3 toward = glm::normalize(glm::vec3(2, 0, 3) - arrived) * (3.0f / 60.0f);
    EXPECT_NEAR(glm::length(step - toward), 0.0f, 1e-4f);  // patrolSpeed 3, to the next point
}

// A stop counts game time only: the time the game stands paused in the middle of it is added
// to nothing. Frames of 1/8 s keep the arithmetic exact.
TEST_F(Walkers, StopLastsPauseDurationOfGameTime) {
    // Point 0 is where the character stands, so the stop begins in the very first frame.
    auto* m = MakeWalker<CharacterMovement>({{0, 0, 0}, {0, 0, 5}}, 2.0f);
    Frames(1, 0.125);
    // curTime takes the game time at which the stop began, here the end of the first 1/8 s frame;
    // 0 means no stop is running.
    EXPECT_EQ(m->CurTime(), 0.125f);
    Frames(8, 0.125);
    Time::SetScale(0.0f);
    Frames(100, 0.125);
    EXPECT_EQ(m->CurrentWaypoint(), 0);
    Time::SetScale(1.0f);
    // Frames that count: 1 + 8 + 7 = 16, so game time is 2.0 s. Less the start at 0.125 s, that
    // leaves 1.875 s, just short of the pause.
    Frames(7, 0.125);  // 1.875 s into the stop
    EXPECT_EQ(m->CurrentWaypoint(), 0);
    EXPECT_EQ(walker->Position(), glm::vec3(0.0f));
    Frames(1, 0.125);  // 2 s
    EXPECT_EQ(m->CurrentWaypoint(), 1);
    EXPECT_EQ(m->CurTime(), 0.0f);
}

// The target is 4 units up or down, so a distance that included height could never fall under 0.3.
// Arrival has to be judged on the floor plane alone.
TEST_F(Walkers, PointsAboveOrBelowAreReachedAtTheCharactersHeight) {
    for (float height : {4.0f, -4.0f}) {
        SCOPED_TRACE(height);
        auto* m = MakeWalker<CharacterMovement>({{3, height, 1}});
        // Without looping the index rests at 1 after the only point, so the condition below cannot
        // miss it.
        m->loop = false;
        // The floor distance is about 3.16 units, roughly 64 frames at 0.05 a frame, so 200 leaves
        // ample room.
        EXPECT_TRUE(FramesUntil([&] { return m->CurrentWaypoint() == 1; }, 200));
        EXPECT_EQ(walker->Position().y, 0.0f);
        EXPECT_LT(glm::length(Flat(walker->Position()) - glm::vec2(3, 1)), 0.3f);
        // A new scene for the next height keeps the previous walker and its point out of the way.
        Engine::Get().Reset();
        scene = Engine::Get().StartEmptyScene("Test");
    }
}

// At dampingLook 6 and 1/60 s frames each frame closes a tenth of the angle still to turn.
TEST_F(Walkers, TurnsATenthOfTheRemainingAngleEachFrame) {
    MakeWalker<CharacterMovement>({{10, 0, 0}});
    auto remaining = [&] {
        // Forward().x is the cosine of the angle to +X, where the point lies. The clamp keeps a
        // rounding error just beyond 1 from making acos return NaN.
        return glm::degrees(std::acos(std::clamp(walker->Forward().x, -1.0f, 1.0f)));
    };
    // The character starts facing +Z, a quarter turn from the point, and walks along +X, so the
    // bearing does not change. Expected angles run 81, 72.9, 65.6 and so on.
    float expected = 90.0f;
    for (int frame = 0; frame < 6; ++frame) {
        Frames(1);
        expected *= 0.9f;
        EXPECT_NEAR(remaining(), expected, 0.05f) << "frame " << frame;
    }
    // The turn is about the vertical only; the character must not lean.
    EXPECT_NEAR(walker->Up().y, 1.0f, 1e-5f);
}

TEST_F(Walkers, AfterTheLastPoint) {
    struct Case {
        bool loop;
        int indexAfter;
        bool walksBack;
    };
    for (const Case c : {Case{true, 0, true}, Case{false, 2, false}}) {
        SCOPED_TRACE(c.loop);
        auto* m = MakeWalker<CharacterMovement>({{0, 0, 1}, {0, 0, 3}});
        m->loop = c.loop;
        // The index first goes one past the last point, to 2, whether or not the route loops.
        ASSERT_TRUE(FramesUntil([&] { return m->CurrentWaypoint() == 2; }, 300));
        // Wrapping back to 0 takes a frame of its own.
        Frames(1);
        EXPECT_EQ(m->CurrentWaypoint(), c.indexAfter);
        const glm::vec3 atEnd = walker->Position();
        Frames(20);
        // Twenty frames at 0.05 cover about one unit, well over the 0.5 asked for and too little
        // to reach the first point again. Comparing with walksBack lets one line check both cases.
        EXPECT_EQ(walker->Position().z < atEnd.z - 0.5f, c.walksBack);
        if (!c.walksBack) {
            EXPECT_EQ(walker->Position(), atEnd);
        }
        Engine::Get().Reset();
        scene = Engine::Get().StartEmptyScene("Test");
    }
}

// Each of these stands still where it is: no points, no mover, a point that is not set.
TEST_F(Walkers, EmptyRouteOrMissingPartsStandStillWithAWarning) {
    struct Case {
        const char* name;
        bool mover;
        bool pointSet;
        const char* line;
    };
    std::vector<SceneObject*> walkers;
    // Each case lacks one thing only. NoMover still gets a route, so its warning cannot be the one
    // about an empty route.
    const Case cases[] = {
        {"Empty", true, false, "the route has no points, so the character stands still"},
        {"NoMover", false, true, "no CharacterMover on the object, so the character stands still"},
        {"Unset", true, true, "waypoint 1 is not set, so the character stands still"},
    };
    for (const Case& c : cases) {
        SceneObject* o = Make(c.name);
        if (c.mover) o->Add<CharacterMover>();
        auto* m = o->Add<CharacterMovement>();
        // Point 0 is the object itself and there is no pause, so it is passed at once and the
        // route comes to the null point 1, the index the warning names.
        if (c.pointSet) m->waypoint = {o, nullptr};  // point 0 is where it stands
        walkers.push_back(o);
    }
    Frames(120);
    for (std::size_t i = 0; i < walkers.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(walkers[i]->Position(), glm::vec3(0.0f));
        // The objects are at the top of the scene, so their path in the log is a slash and the
        // name.
        EXPECT_TRUE(
            Logged(std::string("CharacterMovement on /") + cases[i].name + ": " + cases[i].line));
    }
}

// The idle clip of each point's stop, and none past point 12: the walk goes on there.
TEST_F(Walkers, StopsPlayTheIdleClipOfTheirPoint) {
    const char* kNeck = "Idle_Combat_Neck0";
    const char* kShoulders = "Idle_Combat_Shoulders";
    const std::vector<std::string> expected = {kNeck, kShoulders, kNeck,     kShoulders, kShoulders,
                                               kNeck, kShoulders, kNeck,     kShoulders, kShoulders,
                                               kNeck, kShoulders, kShoulders};
    // With a zero pause each point is reached and left within one frame, yet its clip is still
    // started, so frame i shows the clip of point i.
    std::vector<glm::vec3> points(13, glm::vec3(0.0f));  // reached at once, one per frame
    points.push_back({0, 0, 3});
    auto* m = MakeWalker<CharacterMovementWithPause>(points);
    for (int i = 0; i < 13; ++i) {
        Frames(1);
        EXPECT_EQ(anim->CurrentClip(), expected[std::size_t(i)]) << "point " << i;
    }
    // Set only now, so the first 13 points pass without waiting while point 13 gets a real stop
    // that can be observed.
    m->pauseDuration = 2.0f;
    ASSERT_TRUE(FramesUntil([&] { return m->CurTime() != 0.0f; }, 300));
    EXPECT_EQ(m->CurrentWaypoint(), 13);
    // Half a second into the two-second stop, the looping Walk clip must still be running.
    Frames(30);
    EXPECT_TRUE(anim->IsPlaying("Walk"));
}

// Played once as the stop begins: the short clip ends and is not started again.
TEST_F(Walkers, IdleClipPlaysOnceAtTheFirstFrameOfTheStop) {
    std::vector<glm::vec3> points(4, glm::vec3(0.0f));
    points.push_back({0, 0, 2});
    auto* m = MakeWalker<CharacterMovementWithPause>(points);
    // One frame for each of the four points at the origin, leaving index 4 as the next stop.
    Frames(4);
    m->pauseDuration = 2.0f;
    ASSERT_TRUE(FramesUntil([&] { return m->CurTime() != 0.0f; }, 300));
    EXPECT_EQ(m->CurrentWaypoint(), 4);
    EXPECT_TRUE(anim->IsPlaying("Idle_Combat_Shoulders"));
    // Half a second is well past the 0.1 s clip but inside the 2 s stop. Restarting the clip every
    // frame would keep it playing here.
    Frames(30);
    EXPECT_EQ(anim->CurrentClip(), "Idle_Combat_Shoulders");
    EXPECT_FALSE(anim->IsPlayingAny());
}

// ---- Footsteps ----------------------------------------------------------------------------

TEST_F(Walkers, FootstepsSoundOnlyWhileTheStickIsHeld) {
    SceneObject* player = Make("Player");
    auto* source = player->Add<AudioSource>();
    player->Add<CharachterWalkingSoundControl>();
    // The source starts audible, so the mute after the first step must come from the component.
    ASSERT_FALSE(source->Mute());
    struct Step {
        bool walking;
        bool muted;
    };
    // The repeated true step checks that holding on keeps the sound going and does not toggle it.
    for (const Step s : {Step{false, true}, Step{true, false}, Step{true, false}, Step{false, true},
                         Step{true, false}}) {
        SV::walking = s.walking;
        Frames(1);
        EXPECT_EQ(source->Mute(), s.muted) << "walking " << s.walking;
    }
}

// ---- Pushing ------------------------------------------------------------------------------

TEST_F(Walkers, PushSetsTheVelocityOfLooseBodiesOnly) {
    struct Case {
        const char* what;
        glm::vec3 direction;
        bool kinematic;
        bool bodyOnCollider;  // false: the body is on the collider's parent
        glm::vec3 velocity;
    };
    // The sideways start speed tells the outcomes apart: a push replaces it entirely, so z drops
    // to 0, while an ignored hit leaves it at 5.
    const glm::vec3 before(0.0f, 0.0f, 5.0f);
    // The pushed speed is twice the direction with its vertical part dropped and not rescaled:
    // 0.96 gives 1.92. A dip of -0.28 still pushes, while -0.8 does not.
    const Case cases[] = {
        {"level", {1, 0, 0}, false, true, {2, 0, 0}},
        {"coming down", {0.6f, -0.8f, 0}, false, true, before},
        {"slightly down", {0.96f, -0.28f, 0}, false, true, {1.92f, 0, 0}},
        {"kinematic", {1, 0, 0}, true, true, before},
        {"no body of its own", {1, 0, 0}, false, false, before},
    };
    MoveObj* mover = Make("Pusher")->Add<MoveObj>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* holder = Make("Holder");
        auto* body = holder->Add<RigidBody>();
        body->isKinematic = c.kinematic;
        body->velocity = before;
        SceneObject* shape = c.bodyOnCollider ? holder : Make("Part", holder);
        MoverHit hit;
        hit.collider = shape->Add<BoxCollider>();
        hit.moveDirection = c.direction;
        // The hit is delivered by hand and no frame runs, so gravity and contacts cannot alter the
        // velocity before it is read.
        mover->OnMoverHit(hit);
        EXPECT_NEAR(glm::length(body->velocity - c.velocity), 0.0f, 1e-5f);
    }
    mover->OnMoverHit(MoverHit{});  // a hit without a collider is ignored
}

// ---- Attacks ------------------------------------------------------------------------------

TEST_F(Walkers, AttackOperationsSwitchTheirOwnBool) {
    struct Case {
        const char* cls;
        const char* play;
        const char* stop;
        const char* mine;
        const char* other;
    };
    for (const Case c :
         {Case{"AttakFootScript", "AttakFootPlay", "AttakFootStop", "FootAttack", "PunchAttack"},
          Case{"AttakPunchScript", "AttakPunchPlay", "AttakPunchStop", "PunchAttack",
               "FootAttack"}}) {
        SCOPED_TRACE(c.cls);
        SceneObject* fighter = Make("Fighter");
        auto* animator = fighter->Add<Animator>();
        // Both parameters exist on the animator, so the check on the other one reads a real value.
        SetField(animator, "parameters", Json::parse(R"([
            {"name": "FootAttack", "type": "bool"}, {"name": "PunchAttack", "type": "bool"}])"));
        const ClassInfo* info = Registry::Find(c.cls);
        ASSERT_NE(info, nullptr);
        Component* script = fighter->AddComponent(info->factory());
        Frames(1);
        InvokeOperation(script, *info, c.play, {}, nullptr);
        // Playing twice must leave the bool true, which shows that the operation sets it and does
        // not toggle it.
        InvokeOperation(script, *info, c.play, {}, nullptr);
        EXPECT_TRUE(animator->GetBool(c.mine));
        EXPECT_FALSE(animator->GetBool(c.other));
        InvokeOperation(script, *info, c.stop, {}, nullptr);
        EXPECT_FALSE(animator->GetBool(c.mine));
    }
}

// The call has to return normally with no Animator present, and the log must hold the warning by
// then.
TEST_F(Walkers, AttackWithoutAnimatorOnlyWarns) {
    auto* kick = Make("Fighter")->Add<AttakFootScript>();
    Frames(1);
    kick->AttakFootPlay();
    EXPECT_TRUE(
        Logged("AttakFootScript on /Fighter: no Animator on the object, so the attack "
               "is not shown"));
}

// ---- Spinning -----------------------------------------------------------------------------

// One degree a frame about the prop's own (here tilted) vertical axis, whatever the frame's length.
TEST_F(Walkers, VertTurnsOneDegreeAboutItsOwnYEachFrame) {
    // With an upright prop, its own axis and the world's vertical would coincide, and the test
    // could not tell them apart.
    const glm::quat tilt = glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 0, 1));
    for (double dt : {kFrame, 0.5, 0.005}) {
        SCOPED_TRACE(dt);
        SceneObject* prop = Make("Prop");
        prop->SetLocalRotation(tilt);
        prop->Add<Vert>();
        Frames(25, dt);
        // Multiplying the turn on the right applies it in the prop's own frame; on the left it
        // would turn about the parent's vertical.
        const glm::quat expected = tilt * glm::angleAxis(glm::radians(25.0f), glm::vec3(0, 1, 0));
        // A quaternion and its negative are the same rotation, hence the absolute value. The
        // tolerance allows about half a degree, so one missed or extra frame fails.
        EXPECT_NEAR(std::abs(glm::dot(prop->LocalRotation(), expected)), 1.0f, 1e-5f);
        Engine::Get().Reset();
        scene = Engine::Get().StartEmptyScene("Test");
    }
}

}  // namespace
}  // namespace bh::test
