// The physics world's broad phase: the grid must never lose a collider that a scan of every
// collider would have found, must give them in scene order, and must follow colliders that move,
// change size, or are switched off and on after the scene has loaded.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider_grid.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/registry.h"

namespace bh {
namespace {

// Put on a trigger's object, this keeps the order of enter and exit calls, each with the tag of
// the other collider.
struct Contacts : Behaviour {
    std::vector<std::string> events;
    void OnTriggerEnter(const Collider& c) override { events.push_back("enter " + c.Tag()); }
    void OnTriggerExit(const Collider& c) override { events.push_back("exit " + c.Tag()); }
};

class PhysicsGrid : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterPhysics();
    }

    // The name doubles as the tag. The size is written straight to the member after the collider
    // has been added, so the collider first exists with its default size.
    BoxCollider* Box(const std::string& name, const glm::vec3& at, const glm::vec3& size,
                     bool trigger = false) {
        SceneObject* o = Make(name);
        o->tag = name;
        o->SetPosition(at);
        auto* box = o->Add<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return box;
    }

    CharacterMover* Baby(const glm::vec3& at) {
        SceneObject* o = Make("Baby");
        o->tag = "Baby";
        o->SetPosition(at);
        auto* mover = o->Add<CharacterMover>();
        mover->radius = 0.3f;
        mover->height = 1.0f;
        mover->stepOffset = 0.0f;
        return mover;
    }

    // The colliders a scan of every one would keep: those whose bounding sphere's floor square
    // meets the rectangle.
    static std::vector<std::uint32_t> Scan(const std::vector<Collider*>& all, glm::vec2 lo,
                                           glm::vec2 hi) {
        // The y of these 2D points is the world's z. Touching counts as meeting: a reach of 1
        // around x = 5 meets a rectangle that starts at x = 6. Indexes come out ascending, in the
        // order of the list.
        std::vector<std::uint32_t> out;
        for (std::uint32_t i = 0; i < all.size(); ++i) {
            const Collider::PosedShape& p = all[i]->Posed();
            const glm::vec2 at(p.shape.center.x, p.shape.center.z);
            if (at.x + p.reach >= lo.x && at.x - p.reach <= hi.x && at.y + p.reach >= lo.y &&
                at.y - p.reach <= hi.y)
                out.push_back(i);
        }
        return out;
    }
};

TEST_F(PhysicsGrid, QueriesHoldEveryColliderAScanFindsInSceneOrder) {
    // A spread of small boxes and balls, a floor far bigger than a cell, and one far outside.
    for (int i = 0; i < 60; ++i) {
        // The remainders scatter the objects without random numbers, x from -20 to 20 and z from
        // -14 to 14. For i = 1 they give 37 - 20 = 17 and 24 - 14 = 10.
        const glm::vec3 at(float((i * 37) % 41) - 20.0f, 0.5f, float((i * 53) % 29) - 14.0f);
        if (i % 3 == 0) {
            SceneObject* o = Make("Ball" + std::to_string(i));
            o->SetPosition(at);
            o->Add<SphereCollider>()->radius = 0.2f + 0.1f * float(i % 4);
        } else {
            Box("Box" + std::to_string(i), at, glm::vec3(0.5f + float(i % 5), 1.0f, 0.4f));
        }
    }
    Box("Floor", {0, -0.5f, 0}, {60, 1, 40});
    Box("Shed", {300, 0, -200}, {2, 2, 2});
    // The grid speaks in indexes into this list, so Scan, Near and Relink agree only as long as
    // its order stays the same.
    const std::vector<Collider*>& all = PhysicsWorld::Get().Colliders();
    ColliderGrid grid;
    grid.Build(all, 4);
    EXPECT_GT(grid.CollidersInCells(), 0u);
    struct Query {
        const char* name;
        glm::vec2 lo, hi;
    };
    const std::vector<Query> queries = {
        {"a point in the middle", {0, 0}, {0, 0}},
        {"a small box", {-3.2f, 1.1f}, {-1.9f, 2.4f}},
        {"a cell edge", {-20.0f, -14.0f}, {-18.0f, -12.0f}},
        {"the whole house", {-30, -20}, {30, 20}},
        {"beyond the house", {250, -250}, {350, -150}},
        {"nowhere", {-900, 900}, {-899, 901}},
    };
    // The comparison goes one way: Near may return more than Scan, since it only narrows the
    // candidates, but may not miss one. Sorted order is checked first because the binary search
    // relies on it. A collider that spans several cells must still be listed once.
    auto check = [&](const char* when) {
        for (const Query& q : queries) {
            SCOPED_TRACE(std::string(when) + ": " + q.name);
            const std::vector<std::uint32_t> found = grid.Near(q.lo, q.hi);
            EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
            EXPECT_EQ(std::adjacent_find(found.begin(), found.end()), found.end());
            for (std::uint32_t i : Scan(all, q.lo, q.hi))
                EXPECT_TRUE(std::binary_search(found.begin(), found.end(), i))
                    << all[i]->Owner()->name << " was lost";
        }
    };
    check("as built");
    // Moved across the house, grown, and sent far away after the grid was made.
    for (std::uint32_t i = 0; i < all.size(); i += 4) {
        SceneObject* o = all[i]->Owner();
        // The shift in x varies with the index: i = 4 moves by -2 and i = 8 by +2, both by 7 in z.
        // This grid is the test's own, so it has to be told of each change through Relink.
        o->SetPosition(o->Position() + glm::vec3(float(i % 13) - 6.0f, 0.0f, 7.0f));
        grid.Relink(i);
    }
    // Indexes 1 and 2 are not multiples of 4, so the loop above has left them alone.
    all[1]->Owner()->SetLocalScale(glm::vec3(9.0f));
    grid.Relink(1);
    all[2]->Owner()->SetPosition({0, 0, 2000});
    grid.Relink(2);
    check("after moves");
}

TEST_F(PhysicsGrid, AWallMovedAfterLoadStillStopsTheBaby) {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    BoxCollider* wall = Box("Wall", {15, 1, 15}, {4, 2, 0.2f});
    CharacterMover* baby = Baby({0, 0.5f, 0});
    Frames(2);
    baby->Move({0, 0, 0.5f});  // nothing in the way yet
    EXPECT_NEAR(baby->Owner()->Position().z, 0.5f, 1e-4f);
    struct Case {
        const char* name;
        std::function<void()> change;
        bool blocked;
    };
    // The cases run in order on one wall and each builds on the last: switching it off and on only
    // means something because the first case put it in the way.
    const std::vector<Case> cases = {
        {"moved in front",
         [&] {
             wall->Owner()->SetPosition({0, 1, 1.5f});
         },
         true},
        {"switched off", [&] { wall->SetEnabled(false); }, false},
        {"switched on", [&] { wall->SetEnabled(true); }, true},
        {"moved along, out of the way",
         [&] {
             wall->Owner()->SetPosition({-30, 1, 1.5f});
         },
         false},
        {"grown through its field until its end is in the way",
         [&] {
             // The size goes through the registered field's setter, not the member, so this way of
             // changing it must reach the grid too. Centred at x = -30, a length of 4 ends at -28,
             // while 64 runs from -62 to 2 and so crosses the baby's path at x = 0.
             const FieldInfo* size = Registry::Find("BoxCollider")->FindField("size");
             size->set(wall, Json::array({64, 2, 0.2f}), nullptr);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // Each case starts again from z = 0.5, so a free move of 2 ends at 2.5. The wall is 0.2
        // thick around z = 1.5, its near face at 1.4, and a stopped baby stays short of 1.5.
        baby->Owner()->SetPosition({0, 0.5f, 0.5f});
        baby->Move({0, 0, 2.0f});
        const float z = baby->Owner()->Position().z;
        if (c.blocked)
            EXPECT_LT(z, 1.5f);
        else
            EXPECT_NEAR(z, 2.5f, 1e-3f);
    }
}

TEST_F(PhysicsGrid, ATriggerMovedAfterLoadStillMeetsTheBaby) {
    BoxCollider* ring = Box("Ring", {20, 0.5f, 20}, {1, 1, 1}, true);
    auto* seen = ring->Owner()->Add<Contacts>();
    Baby({0, 0.5f, 0});
    Frames(3);
    EXPECT_TRUE(seen->events.empty());
    // Only the ring moves, onto the baby and away again, so contact has to be noticed from the
    // trigger's side. Two frames pass at each place, and the exact list below allows no second
    // enter while they still overlap.
    ring->Owner()->SetPosition({0, 0.5f, 0});
    Frames(2);
    ring->Owner()->SetPosition({-20, 0.5f, 0});
    Frames(2);
    EXPECT_EQ(seen->events, (std::vector<std::string>{"enter Baby", "exit Baby"}));
}

}  // namespace
}  // namespace bh
