// The game's small physics, driven through real frames: trigger contacts, the character mover and
// rigid bodies.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"

namespace bh {
namespace {

// Counts physics ticks, so tests know how many stays to expect whatever the frame pacing.
struct Clock : Behaviour {
    // Only differences of this count are used: Ticks() adds to its present value, so ticks that
    // ran earlier in a test do no harm.
    int ticks = 0;
    void OnPhysicsTick() override { ++ticks; }
};

// Logs the three trigger callbacks twice over: as counts, and as texts in the order they came. The
// collider handed in belongs to the other object, so a recorder on the baby writes "enter Zone"
// while the zone's own writes "enter Baby".
struct Recorder : Behaviour {
    int enters = 0, stays = 0, exits = 0;
    std::vector<std::string> events;
    void OnTriggerEnter(const Collider& c) override {
        ++enters;
        events.push_back("enter " + c.Tag());
    }
    void OnTriggerStay(const Collider& c) override {
        ++stays;
        events.push_back("stay " + c.Tag());
    }
    void OnTriggerExit(const Collider& c) override {
        ++exits;
        events.push_back("exit " + c.Tag());
    }
};

// Adds a recorder to its object during a physics tick, before that tick's contacts.
struct LateRecorder : Behaviour {
    // Null until the first physics tick. The check on it keeps later ticks from adding a second
    // recorder, and the test reads the new one through it.
    Recorder* added = nullptr;
    void OnPhysicsTick() override {
        if (!added) added = Owner()->Add<Recorder>();
    }
};

// Walks with the mover every frame and keeps what it hit.
struct Walker : Behaviour {
    // Zero by default, which still calls SimpleMove every frame; the falling test relies on that
    // to let gravity act on a mover that is not walking.
    glm::vec3 velocity{0.0f};
    std::vector<MoverHit> hits;
    // Needs a CharacterMover on the same object, as the result of Get is used unchecked.
    void OnFrame() override { Owner()->Get<CharacterMover>()->SimpleMove(velocity); }
    void OnMoverHit(const MoverHit& hit) override { hits.push_back(hit); }
    // Gives the earliest hit with that tag, or null. The pointer leads into hits, so it must not
    // be kept past the next recorded hit or a clear().
    const MoverHit* HitTagged(const std::string& tag) const {
        for (const auto& h : hits)
            if (h.collider && h.collider->Tag() == tag) return &h;
        return nullptr;
    }
};

class PhysicsTest : public test::EngineTest {
  protected:
    // The clock comes last and is made anew for each test, so fixtures built on this one can call
    // Ticks() as soon as this returns.
    void SetUp() override {
        EngineTest::SetUp();
        RegisterPhysics();
        clock = Make("Clock")->Add<Clock>();
    }

    // The position is the box's middle and size its full edge lengths: the floor at y -0.1 with
    // height 0.2 has its top at 0. No body is added, so the box is static unless the test adds
    // one. The tag matters, because recorders and HitTagged go by it.
    SceneObject* MakeBox(const std::string& tag, const glm::vec3& position, const glm::vec3& size,
                         bool trigger = false) {
        SceneObject* o = Make(tag);
        o->tag = tag;
        o->SetPosition(position);
        auto* box = o->Add<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return o;
    }
    // A body the physics does not move: it stands where the test puts it but touches triggers.
    SceneObject* MakeHeldSphere(const std::string& tag, const glm::vec3& position,
                                float radius = 0.5f) {
        SceneObject* o = Make(tag);
        o->tag = tag;
        o->SetPosition(position);
        o->Add<SphereCollider>()->radius = radius;
        // The body is what makes the sphere count for triggers. A solid collider without one, like
        // the table in OnlyTriggersAgainstMovingCollidersMakeContacts, brings no contact.
        o->Add<RigidBody>()->isKinematic = true;
        return o;
    }
    // Keeps the mover's default size, on which the expected numbers rest: radius 0.3 and height 1.
    // It does not move by itself; a test adds a Walker or calls Move.
    SceneObject* MakeMover(const glm::vec3& position) {
        SceneObject* o = Make("Baby");
        o->tag = "Baby";
        o->SetPosition(position);
        o->Add<CharacterMover>();
        return o;
    }
    // Runs frames of one physics step's length until `ticks` more physics ticks have happened.
    void Ticks(int ticks) {
        int until = clock->ticks + ticks;
        // The guard bounds the loop, so a stopped clock ends in a failed check and not in a hang:
        // Ticks(3) gives up after 40 frames.
        for (int guard = 0; clock->ticks < until && guard < 10 * ticks + 10; ++guard)
            Frames(1, Time::kFixedStep);
        // Also fails when a frame ran more ticks than wanted, since the expected stays are counted
        // exactly. An ASSERT in a helper leaves only the helper; the calling test goes on.
        ASSERT_EQ(clock->ticks, until);
    }

    Clock* clock = nullptr;
};

// ---- trigger contacts -----------------------------------------------------------------------

TEST_F(PhysicsTest, TriggerReportsEnterOnceStayEachTickAndExitOnceToBothObjects) {
    // The zone reaches from -1 to 1 on each axis. The sphere of radius 0.5 is clear of it at x = 5
    // and well inside at x = 0.5.
    SceneObject* zone = MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto* zoneLog = zone->Add<Recorder>();
    SceneObject* baby = MakeHeldSphere("Baby", {5, 0, 0});
    auto* babyLog = baby->Add<Recorder>();
    // A second recorder on the same object shows that each behaviour is told, not just the first
    // one found.
    auto* babyLog2 = baby->Add<Recorder>();

    Ticks(3);
    EXPECT_TRUE(babyLog->events.empty());

    baby->SetPosition({0.5f, 0, 0});
    // Five ticks make one enter and four stays: the tick that brings the enter does not bring a
    // stay as well.
    Ticks(5);
    ASSERT_EQ(babyLog->enters, 1);
    ASSERT_EQ(zoneLog->enters, 1);
    EXPECT_EQ(babyLog->stays, 4);  // every tick after the enter tick
    EXPECT_EQ(babyLog->events.front(), "enter Zone");
    EXPECT_EQ(zoneLog->events.front(), "enter Baby");
    EXPECT_EQ(zoneLog->stays, 4);
    EXPECT_EQ(babyLog2->stays, 4);

    baby->SetPosition({5, 0, 0});
    // The first of these ticks brings the exit and the other two bring nothing. The stays remain
    // at 4, so the exit tick reports no stay either.
    Ticks(3);
    EXPECT_EQ(babyLog->exits, 1);
    EXPECT_EQ(babyLog->stays, 4);
    EXPECT_EQ(babyLog->events.back(), "exit Zone");
    EXPECT_EQ(zoneLog->events.back(), "exit Baby");
    EXPECT_EQ(PhysicsWorld::Get().ContactCount(), 0u);
}

TEST_F(PhysicsTest, ContactEndsWithAnExitWhenEitherSideGoesAway) {
    struct Case {
        const char* name;
        bool actOnZone;  // otherwise on the baby
        // A plain function pointer is enough because the lambdas in the table capture nothing;
        // each gets the object it acts on as its argument.
        void (*act)(SceneObject*);
    };
    const Case cases[] = {
        {"zone deactivated", true, [](SceneObject* o) { o->SetActive(false); }},
        {"zone destroyed", true, [](SceneObject* o) { Engine::Get().Destroy(o); }},
        // No tick comes between this and the end of the frame: the exit comes as it is freed.
        {"zone destroyed while paused", true,
         [](SceneObject* o) {
             // Time stays stopped through the one frame that follows, and the loop sets it back to
             // 1 before it counts ticks again.
             Time::SetScale(0.0f);
             Engine::Get().Destroy(o);
         }},
        {"zone collider disabled", true,
         [](SceneObject* o) { o->Get<BoxCollider>()->SetEnabled(false); }},
        {"baby's parent deactivated", false, [](SceneObject* o) { o->Parent()->SetActive(false); }},
        {"baby destroyed", false, [](SceneObject* o) { Engine::Get().Destroy(o); }},
        {"baby's body disabled", false,
         [](SceneObject* o) { o->Get<RigidBody>()->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* zone = MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
        // Some cases free the zone, after which the raw pointer must not be used. The clean-up
        // asks this reference instead.
        Ref<SceneObject> zoneRef(zone);
        auto* zoneLog = zone->Add<Recorder>();
        SceneObject* holder = Make("Holder");
        SceneObject* baby = MakeHeldSphere("Baby", {0, 0, 0});
        baby->SetParent(holder);
        auto* babyLog = baby->Add<Recorder>();
        // Two ticks bring the enter and one stay, so each case starts from a contact already under
        // way.
        Ticks(2);
        ASSERT_EQ(babyLog->enters, 1);

        // The recorder on the side acted on may be freed with its object, so only the one on the
        // other side is read from here on.
        Recorder* survivor = c.actOnZone ? babyLog : zoneLog;
        const char* gone = c.actOnZone ? "exit Zone" : "exit Baby";
        c.act(c.actOnZone ? zone : baby);
        // Taken straight after the act and before any further frame, so a single stay reported
        // after one side has gone would show.
        int staysBefore = survivor->stays;
        Frames(1);
        // Needed by the paused case, as Ticks() would run out of frames while the scale is 0; for
        // the others it changes nothing.
        Time::SetScale(1.0f);
        Ticks(3);
        EXPECT_EQ(survivor->exits, 1);
        EXPECT_EQ(survivor->events.back(), gone);
        EXPECT_EQ(survivor->stays, staysBefore);
        EXPECT_EQ(PhysicsWorld::Get().ContactCount(), 0u);

        Engine::Get().Destroy(zoneRef.get());  // the holder takes the baby, if still there
        Engine::Get().Destroy(holder);
        // Destroyed objects go away in the course of a frame. Without this one the next case would
        // build its zone and baby on top of the old ones.
        Frames(1);
    }
}

TEST_F(PhysicsTest, NothingHappensWhileTimeIsStopped) {
    MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
    SceneObject* baby = MakeHeldSphere("Baby", {0, 0, 0});
    auto* log = baby->Add<Recorder>();
    Ticks(2);
    // Two events: the enter and one stay.
    ASSERT_EQ(log->events.size(), 2u);

    Time::SetScale(0.0f);
    baby->SetPosition({5, 0, 0});
    // The baby has already left the zone, but contacts are worked out in physics ticks and none
    // run at scale 0, so the log must not grow.
    Frames(20);
    EXPECT_EQ(log->events.size(), 2u);

    Time::SetScale(1.0f);
    // The move made during the pause is noticed in the first tick after it.
    Ticks(1);
    EXPECT_EQ(log->events.back(), "exit Zone");
}

TEST_F(PhysicsTest, OnlyTriggersAgainstMovingCollidersMakeContacts) {
    // A solid box on a body overlapping a static solid box, two overlapping triggers on bodies, a
    // static solid box inside a trigger: none of these is a trigger contact.
    SceneObject* crate = MakeBox("Crate", {0, 0, 0}, {1, 1, 1});
    // With a body the crate counts as moving, so the only thing that keeps this pair from a
    // contact is that neither box is a trigger.
    crate->Add<RigidBody>()->isKinematic = true;
    auto* crateLog = crate->Add<Recorder>();
    MakeBox("Shelf", {0.2f, 0, 0}, {1, 1, 1});

    SceneObject* zoneA = MakeBox("ZoneA", {10, 0, 0}, {1, 1, 1}, true);
    zoneA->Add<RigidBody>()->isKinematic = true;
    auto* zoneLog = zoneA->Add<Recorder>();
    // Overlaps ZoneA by 0.8 along x, and both have bodies; the pair is left out because both sides
    // are triggers.
    SceneObject* zoneB = MakeBox("ZoneB", {10.2f, 0, 0}, {1, 1, 1}, true);
    zoneB->Add<RigidBody>()->isKinematic = true;

    SceneObject* zoneC = MakeBox("ZoneC", {20, 0, 0}, {2, 2, 2}, true);
    auto* zoneCLog = zoneC->Add<Recorder>();
    // Lies wholly inside ZoneC but has no body, so the trigger meets nothing that moves.
    MakeBox("Table", {20, 0, 0}, {1, 1, 1});

    Ticks(3);
    EXPECT_TRUE(crateLog->events.empty());
    EXPECT_TRUE(zoneLog->events.empty());
    EXPECT_TRUE(zoneCLog->events.empty());
}

TEST_F(PhysicsTest, BehaviourGetsNoContactBeforeItsFirstFrame) {
    MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
    SceneObject* baby = MakeHeldSphere("Baby", {0, 0, 0});
    auto* adder = baby->Add<LateRecorder>();
    Ticks(1);  // the recorder is added in this tick, which also brings the enter
    ASSERT_NE(adder->added, nullptr);
    EXPECT_EQ(adder->added->enters, 0);
    // The enter was spent on the first tick, before the new recorder's first frame, and is not
    // sent again later. These two ticks give it two stays and nothing else.
    Ticks(2);
    EXPECT_EQ(adder->added->enters, 0);
    EXPECT_EQ(adder->added->stays, 2);
}

TEST_F(PhysicsTest, OverlapFollowsShapesRotationAndScale) {
    enum Kind { Box, Sphere, Capsule };
    // The defaults describe a unit box, a sphere of radius 0.5 and a capsule of height 1, so a row
    // in the table spells out only what it varies.
    struct Shape {
        Kind kind;
        glm::vec3 position;
        glm::vec3 euler{0.0f};
        glm::vec3 scale{1.0f};
        float radius = 0.5f;  // spheres; capsules use 0.3
        float height = 1.0f;  // capsules
    };
    struct Case {
        const char* name;
        Shape zone;
        Shape other;
        bool overlaps;
    };
    // Half the diagonal of a unit square, about 0.707. The turned box reaches its neighbour when
    // the middles are less than 0.5 + 0.707 apart: at 0.49 + 0.707 the neighbour's near face is at
    // 0.697 and they overlap, at 0.51 + 0.707 it is at 0.717 and they do not.
    const float corner = std::sqrt(0.5f);  // a unit box turned 45 degrees reaches this far
    // Most rows come in pairs just on either side of the touching distance, and touching exactly
    // counts as overlap. For a sphere at (0.8, 0.8) the box corner (0.5, 0.5) is 0.424 away,
    // within its radius of 0.5; at (0.9, 0.9) it is 0.566 away. A sphere's radius grows with the
    // largest scale axis: scale (1, 2, 1) gives radius 1, which meets a 0.5 sphere up to 1.5 away.
    const Case cases[] = {
        {"boxes face to face, touching", {Box, {0, 0, 0}}, {Box, {1.0f, 0, 0}}, true},
        {"boxes face to face, just apart", {Box, {0, 0, 0}}, {Box, {1.01f, 0, 0}}, false},
        {"turned box reaches with its corner",
         {Box, {0, 0, 0}, {0, 45, 0}},
         {Box, {0.49f + corner, 0, 0}},
         true},
        {"turned box falls short",
         {Box, {0, 0, 0}, {0, 45, 0}},
         {Box, {0.51f + corner, 0, 0}},
         false},
        // Crossed edges: only an edge-by-edge axis can tell these apart (they touch at 1.414).
        {"crossed edges meet",
         {Box, {0, 0, 0}, {45, 0, 0}},
         {Box, {0, 1.40f, 0}, {0, 0, 45}},
         true},
        {"crossed edges apart",
         {Box, {0, 0, 0}, {45, 0, 0}},
         {Box, {0, 1.45f, 0}, {0, 0, 45}},
         false},
        {"stretched box", {Box, {0, 0, 0}, {0, 0, 0}, {3, 1, 1}}, {Sphere, {1.99f, 0, 0}}, true},
        {"stretched box, just apart",
         {Box, {0, 0, 0}, {0, 0, 0}, {3, 1, 1}},
         {Sphere, {2.01f, 0, 0}},
         false},
        {"sphere near a box corner", {Box, {0, 0, 0}}, {Sphere, {0.8f, 0.8f, 0}}, true},
        {"sphere beyond a box corner", {Box, {0, 0, 0}}, {Sphere, {0.9f, 0.9f, 0}}, false},
        {"spheres touching", {Sphere, {0, 0, 0}}, {Sphere, {1.0f, 0, 0}}, true},
        {"spheres just apart", {Sphere, {0, 0, 0}}, {Sphere, {1.01f, 0, 0}}, false},
        {"sphere grown by scale",
         {Sphere, {0, 0, 0}, {0, 0, 0}, {1, 2, 1}},
         {Sphere, {0, 1.49f, 0}},
         true},
        {"capsule standing on a box", {Box, {0, -1, 0}}, {Capsule, {0, 0, 0}}, true},
        {"capsule just above a box", {Box, {0, -1, 0}}, {Capsule, {0, 0.01f, 0}}, false},
        {"capsule beside a turned box",
         {Box, {0, 0, 0}, {0, 45, 0}},
         {Capsule, {0.29f + corner, 0, 0}},
         true},
        {"capsule clear of a turned box",
         {Box, {0, 0, 0}, {0, 45, 0}},
         {Capsule, {0.31f + corner, 0, 0}},
         false},
        {"sphere over the capsule's top",
         {Sphere, {0, 0.69f, 0}, {}, {1, 1, 1}, 0.2f},
         {Capsule, {0, 0, 0}},
         true},
        {"sphere above the capsule's top",
         {Sphere, {0, 0.71f, 0}, {}, {1, 1, 1}, 0.2f},
         {Capsule, {0, 0, 0}},
         false},
        // A long leaning capsule whose middle passes a box edge; its ends are far away (touch at
        // 0.712).
        {"leaning capsule grazes an edge",
         {Box, {0, 0, 0}},
         {Capsule, {0.70f, 0.70f, 0}, {0, 0, 45}, {1, 1, 1}, 0.3f, 3},
         true},
        {"leaning capsule passes an edge",
         {Box, {0, 0, 0}},
         {Capsule, {0.725f, 0.725f, 0}, {0, 0, 45}, {1, 1, 1}, 0.3f, 3},
         false},
    };
    auto place = [&](const Shape& s, const std::string& tag, bool trigger) {
        SceneObject* o = Make(tag);
        o->tag = tag;
        o->SetPosition(s.position);
        o->SetEulerAngles(s.euler);
        o->SetLocalScale(s.scale);
        Collider* c = nullptr;
        if (s.kind == Box) {
            c = o->Add<BoxCollider>();
        } else if (s.kind == Sphere) {
            auto* sphere = o->Add<SphereCollider>();
            sphere->radius = s.radius;
            c = sphere;
        } else {
            // A mover's own collider serves as the capsule. The row's radius is not passed on, so
            // it keeps the mover's default of 0.3.
            auto* mover = o->Add<CharacterMover>();
            mover->height = s.height;
            c = mover;
        }
        c->isTrigger = trigger;
        // A solid box or sphere needs a body before a trigger reports it. A mover counts as moving
        // by itself and gets none.
        if (!trigger && s.kind != Capsule) o->Add<RigidBody>()->isKinematic = true;
        return o;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* zone = place(c.zone, "Zone", true);
        SceneObject* other = place(c.other, "Other", false);
        auto* log = zone->Add<Recorder>();
        // One tick is enough, since shapes that overlap from the start bring their enter in the
        // first tick.
        Ticks(1);
        EXPECT_EQ(log->enters, c.overlaps ? 1 : 0);
        // EXPECT does not stop the test, so front() is read only if an enter was really logged.
        if (c.overlaps && log->enters) {
            EXPECT_EQ(log->events.front(), "enter Other");
        }
        Engine::Get().Destroy(zone);
        Engine::Get().Destroy(other);
        // Lets both objects go before the next case puts its own in the same place, where
        // leftovers could bring extra enters.
        Frames(1);
    }
}

// ---- character mover ------------------------------------------------------------------------

class PhysicsMoverTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        MakeBox("Floor", {0, -0.1f, 0}, {40, 0.2f, 40});  // top at y = 0
    }
    // A mover of the default size standing on the floor has its middle at 0.5.
    static constexpr float kStandY = 0.5f;
};

TEST_F(PhysicsMoverTest, StopsAtAWallAndSlidesAlongItWhenMovingDiagonally) {
    SceneObject* wall = MakeBox("Wall", {2, 1.5f, 0}, {0.1f, 3, 20});  // near face at x = 1.95
    SceneObject* baby = MakeMover({0, kStandY, 0});
    auto* walker = baby->Add<Walker>();
    walker->velocity = {1.5f, 0, 1.5f};
    // The walker moves in OnFrame, so this test counts frames and not ticks.
    Frames(120);  // two seconds: 3 m each way if nothing were in the way

    glm::vec3 p = baby->Position();
    // The mover's middle stops one radius, 0.3, short of the wall's face.
    EXPECT_NEAR(p.x, 1.95f - 0.3f, 2e-3f);
    // The wall takes away only the part of the move that goes into it; the way along z is walked
    // in full.
    EXPECT_NEAR(p.z, 3.0f, 1e-2f);
    EXPECT_NEAR(p.y, kStandY, 2e-3f);
    auto* mover = baby->Get<CharacterMover>();
    EXPECT_TRUE(mover->IsGrounded());
    // Velocity() tells how the mover really moved: the walker still asks for 1.5 along x, but the
    // wall lets none of it through.
    EXPECT_NEAR(mover->Velocity().x, 0.0f, 1e-2f);
    EXPECT_NEAR(mover->Velocity().z, 1.5f, 1e-2f);

    const MoverHit* hit = walker->HitTagged("Wall");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->collider, wall->Get<BoxCollider>());
    // The normal points from the wall back towards the mover.
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(hit->point.x, 1.95f, 1e-3f);
    // The direction of the move that ran into the wall, with its x part still in it, not that of
    // the slide left over afterwards.
    EXPECT_GT(hit->moveDirection.x, 0.5f);
}

TEST_F(PhysicsMoverTest, FallsOntoTheFloorAndIsGroundedThere) {
    SceneObject* baby = MakeMover({0, 2.0f, 0});
    // Its velocity stays zero; it is there to call SimpleMove each frame, without which the mover
    // would not fall.
    baby->Add<Walker>();
    auto* mover = baby->Get<CharacterMover>();
    // After two frames the mover is already lower but still far above the floor, so being grounded
    // here would be wrong.
    Frames(2);
    EXPECT_FALSE(mover->IsGrounded());
    EXPECT_LT(baby->Position().y, 2.0f);
    Frames(120);
    EXPECT_TRUE(mover->IsGrounded());
    EXPECT_NEAR(baby->Position().y, kStandY, 2e-3f);
}

TEST_F(PhysicsMoverTest, LongMoveDoesNotPassThroughAThinWall) {
    SceneObject* wall = MakeBox("Wall", {2, 1.5f, 0}, {0.1f, 3, 20});
    SceneObject* baby = MakeMover({0, kStandY, 0});
    auto* walker = baby->Add<Walker>();
    Frames(1);
    // The wall fills x from 1.95 to 2.05. A move of 1.9 would end with the capsule partly in it, 5
    // and 40 would end beyond it; a check of the end position alone would miss the last two.
    for (float distance : {1.9f, 5.0f, 40.0f}) {
        SCOPED_TRACE(distance);
        baby->SetPosition({0, kStandY, 0});
        // Hits from the round before would otherwise satisfy the search for the wall.
        walker->hits.clear();
        // Move takes a distance, not a velocity, and acts at once: position and hits are checked
        // with no frame run in between.
        baby->Get<CharacterMover>()->Move({distance, 0, 0});
        EXPECT_NEAR(baby->Position().x, 1.65f, 2e-3f);
        const MoverHit* hit = walker->HitTagged("Wall");
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->collider, wall->Get<BoxCollider>());
    }
}

TEST_F(PhysicsMoverTest, StepsOntoLowLedgesButNotHighOnes) {
    struct Case {
        float ledge;
        // Onto the low ledge the mover walks its full 2 m and ends 0.2 higher, at y 0.7. At the
        // high one it stops a radius before the face, 1 - 0.3 = 0.7, and stays on the floor.
        float endX, endY;
    };
    // Ledge face at x = 1; walking 2 m from x = 0.
    for (const Case& c : {Case{0.2f, 2.0f, kStandY + 0.2f}, Case{0.6f, 0.7f, kStandY}}) {
        SCOPED_TRACE(c.ledge);
        // Its middle at half its height puts its foot on the floor. It spans x from 1 to 3, so a
        // mover that climbed it is still on top at x = 2.
        SceneObject* ledge = MakeBox("Ledge", {2, c.ledge / 2, 0}, {2, c.ledge, 4});
        SceneObject* baby = MakeMover({0, kStandY, 0});
        baby->Add<Walker>()->velocity = {1, 0, 0};
        Frames(120);
        EXPECT_NEAR(baby->Position().x, c.endX, 2e-2f);
        EXPECT_NEAR(baby->Position().y, c.endY, 5e-3f);
        Engine::Get().Destroy(ledge);
        Engine::Get().Destroy(baby);
        Frames(1);
    }
}

// ---- rigid bodies ---------------------------------------------------------------------------

class PhysicsBodyTest : public PhysicsTest {};

TEST_F(PhysicsBodyTest, FallsUnderGravityAndComesToRestOnTheFloor) {
    MakeBox("Floor", {0, -0.1f, 0}, {40, 0.2f, 40});
    struct Case {
        const char* name;
        bool sphere;
        // A turned box meets the floor with edges that are not in line with the floor's own.
        float yaw;
    };
    for (const Case& c :
         {Case{"box", false, 0}, Case{"turned box", false, 30}, Case{"ball", true, 0}}) {
        SCOPED_TRACE(c.name);
        SceneObject* toy = Make("Toy");
        toy->SetPosition({0, 5, 0});
        toy->SetEulerAngles({0, c.yaw, 0});
        if (c.sphere)
            toy->Add<SphereCollider>();
        else
            toy->Add<BoxCollider>();
        auto* body = toy->Add<RigidBody>();

        Ticks(10);  // free fall, one semi-implicit step per tick
        const float dt = Time::FixedDeltaTime();
        EXPECT_NEAR(body->velocity.y, -9.81f * dt * 10, 1e-4f);
        // Each tick changes the velocity first and then moves by the new one, so tick k falls k *
        // g * dt * dt. Over ten ticks that adds up to 1 + 2 + ... + 10 = 55 such steps; moving
        // before the velocity change would give 45.
        EXPECT_NEAR(toy->Position().y, 5.0f - 9.81f * dt * dt * 55, 1e-3f);

        Ticks(150);
        // Half the box's height and the ball's radius are both 0.5, so one resting height serves
        // all three cases.
        EXPECT_NEAR(toy->Position().y, 0.5f, 5e-3f);
        // The body must really settle: a height within the margin could also belong to one that
        // keeps bouncing a little.
        EXPECT_LT(glm::length(body->velocity), 1e-3f);
        Engine::Get().Destroy(toy);
        Frames(1);
    }
}

TEST_F(PhysicsBodyTest, FastBodyDoesNotFallThroughAThinFloor) {
    MakeBox("Floor", {0, 0, 0}, {10, 0.1f, 10});  // top at 0.05
    SceneObject* ball = Make("Ball");
    ball->SetPosition({0, 3, 0});
    ball->Add<SphereCollider>()->radius = 0.25f;
    // The ball touches the floor only while its middle is between y 0.30 and -0.30. At 40 m/s a
    // tick longer than 15 ms can carry it across that whole stretch, so a check of end positions
    // could miss the floor.
    ball->Add<RigidBody>()->velocity = {0, -40, 0};
    Ticks(30);
    EXPECT_NEAR(ball->Position().y, 0.30f, 5e-3f);
}

TEST_F(PhysicsBodyTest, KinematicBodyStaysWhereCodePutsIt) {
    SceneObject* toy = Make("Toy");
    toy->SetPosition({0, 5, 0});
    toy->Add<BoxCollider>();
    auto* body = toy->Add<RigidBody>();
    body->isKinematic = true;
    // Neither this push nor gravity may leave a mark on a kinematic body, its velocity included.
    body->AddForce({0, 10, 0}, ForceMode::Impulse);
    Ticks(20);
    // Compared exactly, since nothing but the test should have written the position.
    EXPECT_EQ(toy->Position(), glm::vec3(0, 5, 0));
    EXPECT_EQ(body->velocity, glm::vec3(0.0f));
}

TEST_F(PhysicsBodyTest, ForcesChangeVelocityByMode) {
    // Impulse and Force are divided by the mass, VelocityChange and Acceleration are not. Impulse
    // and VelocityChange act inside AddForce; the other two wait for the next tick and are
    // multiplied by its length. So 4 as a Force on mass 2 gives 4 / 2 * dt.
    struct Case {
        ForceMode mode;
        float atOnce;     // x velocity straight after AddForce
        float afterTick;  // after one physics tick
    };
    const float dt = Time::FixedDeltaTime();
    // A push of 4 on a body of mass 2.
    const Case cases[] = {
        {ForceMode::Impulse, 2.0f, 2.0f},
        {ForceMode::VelocityChange, 4.0f, 4.0f},
        {ForceMode::Force, 0.0f, 2.0f * dt},
        {ForceMode::Acceleration, 0.0f, 4.0f * dt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        SceneObject* toy = Make("Toy");
        // No collider is added: a body takes forces and moves without one.
        auto* body = toy->Add<RigidBody>();
        body->mass = 2.0f;
        body->useGravity = false;
        body->AddForce({4, 0, 0}, c.mode);
        EXPECT_FLOAT_EQ(body->velocity.x, c.atOnce);
        Ticks(1);
        EXPECT_NEAR(body->velocity.x, c.afterTick, 1e-6f);
        Ticks(1);  // Force and Acceleration last one tick only
        EXPECT_NEAR(body->velocity.x, c.afterTick, 1e-6f);
        Engine::Get().Destroy(toy);
        Frames(1);
    }
}

// A body pushed far out of one box in a tick (further than it could travel) must still be pushed
// out of a box it lands in, one that was nowhere near it when the tick began.
TEST_F(PhysicsBodyTest, PushedFarOutOfOneBoxStillLeavesTheNextOne) {
    MakeBox("Block", {0, 0, 0}, {4, 1, 4});            // top at 0.5
    MakeBox("Shelf", {0.6f, 0.75f, 0}, {1, 0.2f, 4});  // x from 0.1, y 0.65 to 0.85
    SceneObject* ball = Make("Ball");
    // The top is the nearest way out, 0.4 above the middle; adding the ball's radius to 0.5 gives
    // y 0.75.
    ball->SetPosition({0, 0.1f, 0});  // inside the block: out through its top, to y 0.75
    ball->Add<SphereCollider>()->radius = 0.25f;
    // With gravity off and no starting velocity, only the pushes out of the boxes move the ball,
    // so its end position is exact.
    ball->Add<RigidBody>()->useGravity = false;
    Ticks(1);
    EXPECT_NEAR(ball->Position().y, 0.75f, 1e-4f);
    // At (0, 0.75) the nearest point of the shelf is (0.1, 0.75), only 0.1 away. The ball needs
    // 0.25, so it is pushed 0.15 towards negative x, in the same tick as the first push.
    EXPECT_NEAR(ball->Position().x, -0.15f, 1e-4f);  // and sideways off the shelf's edge
}

// ---- bounding boxes -------------------------------------------------------------------------

// The broad phase skips pairs by these boxes, so each must hold its whole shape, and be tight.
TEST(ShapeBoundsTest, HoldsTurnedBoxesSpheresAndCapsulesTightly) {
    const glm::quat turned = glm::quat(glm::radians(glm::vec3(50.0f, 30.0f, 10.0f)));
    // This is the physics code's own MakeBox, not the fixture's: the test uses no fixture. Its
    // last argument holds half sizes.
    const WorldShape box = MakeBox({1, 2, 3}, turned, {0.5f, 1.0f, 2.0f});
    std::vector<glm::vec3> corners;
    // The three low bits of i pick the side on x, y and z, so 0 to 7 visits each corner once; i =
    // 5 gives (1, -1, 1).
    for (int i = 0; i < 8; ++i) {
        glm::vec3 s(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        corners.push_back(box.center + box.axes * (s * box.half));
    }
    const WorldShape capsule = MakeCapsule({0, 0, 0}, {1, -2, 0.5f}, 0.3f);
    const WorldShape sphere = MakeSphere({-1, 4, 2}, 0.7f);
    struct Case {
        const char* name;
        WorldShape shape;
        std::vector<glm::vec3> extremes;  // points of the shape that reach each side
    };
    // Added to or taken from a middle point on all three axes at once. That works because lo and
    // hi are gathered axis by axis, and a round shape reaches its radius on every axis.
    const glm::vec3 r3(0.3f), r7(0.7f);
    const Case cases[] = {
        {"box", box, corners},
        {"capsule", capsule, {capsule.a - r3, capsule.a + r3, capsule.b - r3, capsule.b + r3}},
        {"sphere", sphere, {sphere.center - r7, sphere.center + r7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bounds b = BoundsOf(c.shape);
        // Starts inside out, so the first point sets both ends.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const glm::vec3& p : c.extremes) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        for (int i = 0; i < 3; ++i) {
            // Near in both directions: a box too small would make the broad phase drop real
            // contacts, one too large would only cost it time.
            EXPECT_NEAR(b.lo[i], lo[i], 1e-5f);
            EXPECT_NEAR(b.hi[i], hi[i], 1e-5f);
        }
    }
    // The sphere's top is at 4 + 0.7 = 4.7, yet a box that begins at 4.705 still counts as
    // overlapping. The test allows a small margin between boxes, but one smaller than the 0.1 gap
    // in the next check.
    EXPECT_TRUE(BoundsOverlap(BoundsOf(sphere), Bounds{{-1, 4.705f, 2}, {0, 5, 3}}));
    EXPECT_FALSE(BoundsOverlap(BoundsOf(sphere), Bounds{{-1, 4.8f, 2}, {0, 5, 3}}));
}

// ---- rays -----------------------------------------------------------------------------------

TEST_F(PhysicsTest, RaycastFindsTheNearestColliderAndSkipsTriggersUnlessAsked) {
    SceneObject* floor = MakeBox("Floor", {0, -0.1f, 0}, {20, 0.2f, 20});
    SceneObject* zone = Make("Zone");
    zone->SetPosition({0, 2, 0});
    auto* ball = zone->Add<SphereCollider>();
    ball->isTrigger = true;
    SceneObject* crate = MakeBox("Crate", {3, 0.5f, 0}, {1, 1, 1});
    // Turned by 45 degrees, the crate shows the third ray an upright edge and not a face.
    crate->SetEulerAngles({0, 45, 0});

    RaycastHit hit;
    // The direction is 2 long, yet the distance comes out as 5: it is measured in world units, not
    // in lengths of the direction. The ray goes through the trigger ball on its way and must not
    // report it.
    ASSERT_TRUE(PhysicsWorld::Raycast({0, 5, 0}, {0, -2, 0}, 100, &hit));
    EXPECT_EQ(hit.collider, floor->Get<BoxCollider>());
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);

    // The last argument lets triggers count, and now the ball's top at 2 + 0.5 is nearer than the
    // floor.
    ASSERT_TRUE(PhysicsWorld::Raycast({0, 5, 0}, {0, -1, 0}, 100, &hit, true));
    EXPECT_EQ(hit.collider, ball);
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-4f);

    // Runs at y 0.5, above the floor and below the ball, so the crate is the first thing in its
    // way.
    ASSERT_TRUE(PhysicsWorld::Raycast({0, 0.5f, 0}, {1, 0, 0}, 100, &hit));
    EXPECT_EQ(hit.collider, crate->Get<BoxCollider>());
    EXPECT_NEAR(hit.distance, 3.0f - std::sqrt(0.5f), 1e-3f);

    EXPECT_FALSE(PhysicsWorld::Raycast({0, 5, 0}, {0, -1, 0}, 4.9f, &hit));  // too short
    // A collider that holds the ray's start is not hit, not even on the way out.
    EXPECT_FALSE(
        PhysicsWorld::Raycast({0, -0.05f, 0}, {0, -1, 0}, 100, &hit));  // starts inside the floor
    // A direction of no length finds nothing and must not be turned into a unit vector by dividing
    // by zero.
    EXPECT_FALSE(PhysicsWorld::Raycast({0, 5, 0}, {0, 0, 0}, 100, &hit));
}

}  // namespace
}  // namespace bh
