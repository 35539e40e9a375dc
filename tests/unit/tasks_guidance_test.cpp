// Guidance along the way the baby can walk: the room graph read from the shipped house (rooms,
// doorways, the shortest ways between rooms, doorways that really are openings in the walls),
// a small made-up house for the search itself, and the shipped gameplay scene played by steering
// the stick: from a room other than the objective's, the arrow points at the right doorway and
// the floor trail runs through it.
#include "bh_source_paths.h"

#include <glm/glm.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/class_registration.h"
#include "core/game_controller.h"
#include "core/static_variables.h"
#include "engine_fixture.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/assets.h"
#include "platform/ui/ui_system.h"
#include "shipped_scene.h"
#include "tasks/look_at.h"
#include "tasks/path_guide.h"
#include "tasks/room_graph.h"

namespace bh::test {
namespace {

using SV = StaticVariables;

glm::vec3 P(float x, float z) {
    return glm::vec3(x, 0.0f, z);
}

// The doorways a way passes, by name: each point of it but the last stands by one.
std::vector<std::string> DoorwaysOf(RoomGraph& graph, const std::vector<glm::vec3>& way) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i + 1 < way.size(); ++i) {
        const RoomGraph::Doorway* nearest = nullptr;
        float best = 1e9f;
        for (const RoomGraph::Doorway& d : graph.AllDoorways()) {
            const float gap = glm::distance(d.centre, way[i]);
            if (gap < best) best = gap, nearest = &d;
        }
        if (nearest && (names.empty() || names.back() != nearest->name))
            names.push_back(nearest->name);
    }
    return names;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : " ") + n;
    return out;
}

class ShippedHouseGraph : public EngineTest {
  protected:
    std::string savedAssets;
    RoomGraph* graph = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        RegisterAllClasses();
        savedAssets = Assets::Dir();
        Assets::SetDir(BH_SOURCE_ASSET_DIR);
        std::string error;
        ASSERT_TRUE(Assets::LoadLibrary(Assets::Dir(), &error)) << error;
        ASSERT_NE(Engine::Get().Instantiate("House"), nullptr);
        Frames(1);
        graph = RoomGraph::Live();
        ASSERT_NE(graph, nullptr);
        ASSERT_TRUE(graph->Built());
    }
    void TearDown() override {
        EngineTest::TearDown();
        Assets::SetDir(savedAssets);
    }
    std::string RoomName(int index) const {
        return index < 0 ? "outside" : graph->AllRooms()[std::size_t(index)].name;
    }
};

TEST_F(ShippedHouseGraph, FindsTheRoomsAndTheDoorwaysBetweenThem) {
    std::set<std::string> rooms;
    for (const RoomGraph::Room& r : graph->AllRooms())
        rooms.insert(r.name);
    EXPECT_EQ(rooms, (std::set<std::string>{"LivingRoom", "Washroom", "BabyRoom", "Bedroom"}));

    struct Joint {
        const char* doorway;
        const char* a;
        const char* b;
    };
    const Joint joints[] = {{"WashroomDoor", "LivingRoom", "Washroom"},
                            {"BabyRoomDoor", "LivingRoom", "BabyRoom"},
                            {"BedroomDoor", "LivingRoom", "Bedroom"}};
    ASSERT_EQ(graph->AllDoorways().size(), std::size(joints));
    for (const Joint& j : joints) {
        const RoomGraph::Doorway* found = nullptr;
        for (const RoomGraph::Doorway& d : graph->AllDoorways())
            if (d.name == j.doorway) found = &d;
        ASSERT_NE(found, nullptr) << j.doorway;
        EXPECT_EQ(std::set<std::string>({RoomName(found->rooms[0]), RoomName(found->rooms[1])}),
                  std::set<std::string>({j.a, j.b}))
            << j.doorway;
    }

    // Where the task spots of the levels stand.
    struct Spot {
        glm::vec3 at;
        const char* room;
    };
    const Spot spots[] = {{P(-10.25f, 7.2f), "Washroom"},  {P(-8.2f, 7.5f), "Washroom"},
                          {P(-10.45f, 3.0f), "Washroom"},  {P(2.3f, 5.9f), "BabyRoom"},
                          {P(-2.8f, 7.25f), "BabyRoom"},   {P(7.8f, 4.2f), "Bedroom"},
                          {P(10.2f, 2.7f), "Bedroom"},     {P(-10.0f, -6.6f), "LivingRoom"},
                          {P(-3.5f, -3.0f), "LivingRoom"}, {P(0.0f, -12.0f), "outside"}};
    for (const Spot& s : spots)
        EXPECT_EQ(RoomName(graph->RoomAt(s.at)), s.room) << s.at.x << ", " << s.at.z;
}

TEST_F(ShippedHouseGraph, ShortestWaysGoFromDoorwayToDoorway) {
    struct Case {
        glm::vec3 from, to;
        const char* doorways;  // in the order passed
    };
    const Case cases[] = {
        {P(-3.0f, -2.5f), P(-10.25f, 7.2f), "WashroomDoor"},             // living room to toilet
        {P(-10.25f, 7.2f), P(7.8f, 4.2f), "WashroomDoor BedroomDoor"},   // toilet to bedroom
        {P(10.2f, 2.7f), P(-8.2f, 7.5f), "BedroomDoor WashroomDoor"},    // bedroom to washbasin
        {P(2.0f, 2.6f), P(-10.45f, 3.0f), "BabyRoomDoor WashroomDoor"},  // baby room to machine
        {P(-3.0f, 7.0f), P(3.0f, 3.0f), ""},                             // within the baby room
        {P(11.0f, -8.0f), P(-11.0f, -8.0f), ""},                         // across the living room
        {P(8.0f, 1.2f), P(0.0f, 8.0f), "BedroomDoor BabyRoomDoor"},      // in the doorway itself
    };
    std::vector<glm::vec3> way;
    for (const Case& c : cases) {
        EXPECT_TRUE(graph->Route(c.from, c.to, way));
        ASSERT_FALSE(way.empty());
        EXPECT_EQ(way.back(), c.to);
        EXPECT_EQ(Joined(DoorwaysOf(*graph, way)), c.doorways)
            << "from " << c.from.x << ", " << c.from.z << " to " << c.to.x << ", " << c.to.z;
        // Each leg stays inside one room: its ends share a room, so it crosses no wall.
        glm::vec3 here = c.from;
        for (const glm::vec3& next : way) {
            const int a = graph->RoomAt(here), b = graph->RoomAt(next);
            const int mid = graph->RoomAt((here + next) * 0.5f);
            EXPECT_TRUE(a == b || mid == a || mid == b)
                << "a leg from " << RoomName(a) << " to " << RoomName(b) << " crosses a wall";
            here = next;
        }
        const int first = graph->FirstDoorway(c.from, c.to);
        EXPECT_EQ(first < 0 ? std::string() : graph->AllDoorways()[std::size_t(first)].name,
                  DoorwaysOf(*graph, way).empty() ? std::string() : DoorwaysOf(*graph, way)[0]);
    }
    // Outside the house there is no known way: the goal alone.
    EXPECT_FALSE(graph->Route(P(0.0f, -12.0f), P(-10.25f, 7.2f), way));
    EXPECT_EQ(way, std::vector<glm::vec3>{P(-10.25f, 7.2f)});
}

// Every guidance target of the ten levels (markers, key objects, the coins' guides) stands on the
// floor of a room, with a way to it from the level's start.
TEST_F(ShippedHouseGraph, EveryLevelTargetIsInARoomReachedFromTheStart) {
    SceneObject* levels = Engine::Get().Instantiate("Levels");
    SceneObject* props = Engine::Get().Instantiate("LevelProps");
    SceneObject* starts = Engine::Get().Instantiate("BabyPositions");
    ASSERT_TRUE(levels && props && starts);
    std::vector<glm::vec3> way;
    int targets = 0;
    for (int level = 0; level < 10; ++level) {
        const glm::vec3 start = starts->Child(level)->Position();
        ASSERT_GE(graph->RoomAt(start), 0) << "level " << level + 1;
        std::vector<SceneObject*> stack = {levels->Child(level), props->Child(level)};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            for (int i = 0; i < o->ChildCount(); ++i)
                stack.push_back(o->Child(i));
            const std::string tag = o->tag;
            if (tag != "Target" && tag != "Finish" && tag != "ToyPick") continue;
            ++targets;
            EXPECT_GE(graph->RoomAt(o->Position()), 0) << o->Path() << " is in no room";
            EXPECT_TRUE(graph->Route(start, o->Position(), way)) << "no way to " << o->Path();
        }
    }
    EXPECT_GT(targets, 40);
}

// The doorway data has to match the walls: a ray through each opening, at a baby's knee
// height, meets nothing, while rays along the same wall a little to either side meet it.
TEST_F(ShippedHouseGraph, DoorwaysAreOpeningsInTheWalls) {
    Frames(1);  // the colliders take part from the first physics tick
    const glm::vec3 knee(0.0f, 0.3f, 0.0f);
    for (const RoomGraph::Doorway& d : graph->AllDoorways()) {
        const glm::vec3 along = glm::cross(glm::vec3(0, 1, 0), d.across);
        const float reach = d.depth * 0.5f + 0.6f;
        RaycastHit hit;
        for (float side : {-0.35f, 0.0f, 0.35f}) {
            const glm::vec3 start = d.centre + knee - d.across * reach + along * (side * d.width);
            EXPECT_FALSE(PhysicsWorld::Raycast(start, d.across, 2.0f * reach, &hit))
                << d.name << " is blocked at " << side;
        }
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec3 start =
                d.centre + knee - d.across * reach + along * (side * (d.width * 0.5f + 0.3f));
            EXPECT_TRUE(PhysicsWorld::Raycast(start, d.across, 2.0f * reach, &hit))
                << "no wall beside " << d.name;
        }
    }
}

// From doorway to doorway the way crosses a room without touching its furniture: a baby-wide band
// (three rays at knee height) along every leg between two doorways meets nothing.
TEST_F(ShippedHouseGraph, WaysBetweenDoorwaysClearTheFurniture) {
    Frames(1);
    const auto& doors = graph->AllDoorways();
    std::vector<glm::vec3> way;
    int legs = 0;
    for (const RoomGraph::Doorway& u : doors)
        for (const RoomGraph::Doorway& v : doors) {
            if (&u == &v) continue;
            // Start just past u in the room not shared with v, end just past v likewise.
            int shared = -1;
            for (int r : u.rooms)
                if (r == v.rooms[0] || r == v.rooms[1]) shared = r;
            if (shared < 0) continue;
            const float uOut = u.rooms[0] == shared ? 1.0f : -1.0f;
            const float vOut = v.rooms[0] == shared ? 1.0f : -1.0f;
            const glm::vec3 from = u.centre + u.across * (uOut * (u.depth * 0.5f + 0.3f));
            const glm::vec3 to = v.centre + v.across * (vOut * (v.depth * 0.5f + 0.3f));
            ASSERT_TRUE(graph->Route(from, to, way));
            ASSERT_EQ(Joined(DoorwaysOf(*graph, way)), u.name + " " + v.name);
            // Standing in u already: beyond u, before v, beyond v, the end.
            ASSERT_EQ(way.size(), 4u);
            const glm::vec3 a = way[0], b = way[1];
            const glm::vec3 along = glm::normalize(b - a);
            const glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), along);
            RaycastHit hit;
            for (float offset : {-0.27f, 0.0f, 0.27f})
                EXPECT_FALSE(PhysicsWorld::Raycast(a + glm::vec3(0, 0.3f, 0) + side * offset, along,
                                                   glm::distance(a, b), &hit))
                    << "from " << u.name << " to " << v.name << " the way meets "
                    << hit.collider->Owner()->Path();
            ++legs;
        }
    EXPECT_EQ(legs, 6);  // the three doors of the living room, each way round
}

// A made-up house: a long hall with two rooms off it, and a closet reached from neither.
//   +---------+---------+
//   |  West   |  East   |      West and East are also joined to each other directly
//   +--d1-----+-----d2--+      by d3, near the top
//   |        Hall       |
//   +-------------------+
class MadeUpHouse : public EngineTest {
  protected:
    RoomGraph* graph = nullptr;

    SceneObject* Box(SceneObject* parent, const char* name, glm::vec3 at, glm::vec3 size) {
        SceneObject* o = Make(name, parent);
        o->SetLocalPosition(at);
        o->SetLocalScale(size);
        return o;
    }
    void Build(bool withShortcut) {
        SceneObject* root = Make("Walkways");
        SceneObject* rooms = Make("Rooms", root);
        Box(rooms, "Hall", P(0, 0), glm::vec3(20, 1, 4));
        Box(rooms, "West", P(-5, 6), glm::vec3(10, 1, 8));
        Box(rooms, "East", P(5, 6), glm::vec3(10, 1, 8));
        Box(rooms, "Closet", P(30, 0), glm::vec3(2, 1, 2));
        SceneObject* doors = Make("Doorways", root);
        Box(doors, "d1", P(-8, 2), glm::vec3(1.5f, 1, 0.2f));
        Box(doors, "d2", P(8, 2), glm::vec3(1.5f, 1, 0.2f));
        if (withShortcut) Box(doors, "d3", P(0, 8), glm::vec3(0.2f, 1, 1.5f));
        Box(doors, "nowhere", P(0, -10), glm::vec3(1.5f, 1, 0.2f));
        graph = root->Add<RoomGraph>();
        graph->Rooms = rooms;
        graph->Doorways = doors;
        Frames(1);
    }
    std::string Way(glm::vec3 from, glm::vec3 to, bool* known = nullptr) {
        std::vector<glm::vec3> way;
        const bool ok = graph->Route(from, to, way);
        if (known) *known = ok;
        return Joined(DoorwaysOf(*graph, way));
    }
};

TEST_F(MadeUpHouse, TheShortestWayWinsAndNoWayIsSaid) {
    Build(true);
    EXPECT_TRUE(
        Logged("RoomGraph: the doorway /Walkways/Doorways/nowhere does not lead from one "
               "room to another; left out"));
    ASSERT_EQ(graph->AllDoorways().size(), 3u);
    struct Case {
        glm::vec3 from, to;
        const char* doorways;
    };
    const Case cases[] = {
        {P(-2, 8), P(2, 8), "d3"},     // side by side at the top: the shortcut
        {P(-8, 3), P(8, 3), "d1 d2"},  // by the hall doors: round through the hall
        {P(-8, 0), P(4, 9), "d1 d3"},  // hall to the far corner of East, through West
        {P(9, -1), P(-9, -1), ""},     // along the hall
    };
    for (const Case& c : cases)
        EXPECT_EQ(Way(c.from, c.to), c.doorways) << c.from.x << ", " << c.from.z;
    bool known = true;
    EXPECT_EQ(Way(P(0, 0), P(30, 0), &known), "");
    EXPECT_FALSE(known) << "the closet has no doorway";
}

TEST_F(MadeUpHouse, WithoutTheShortcutTheWayGoesRound) {
    Build(false);
    EXPECT_EQ(Way(P(-2, 8), P(2, 8)), "d1 d2");
}

// ---- the shipped gameplay scene, steered with the stick

class GuidanceInPlay : public ::testing::Test {
  protected:
    ShippedScene shipped;
    SceneObject* baby = nullptr;
    double seconds = 0.0;

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(shipped.Open("guidance")); }
    void TearDown() override { shipped.Close(); }

    void Start(int level, int character) {
        ASSERT_NO_FATAL_FAILURE(ShippedScene::LoadLevel("GamePlay", level, character));
        baby = At("/Babies/Baby" + std::to_string(character));
        ASSERT_NE(baby, nullptr);
        Frame();
    }
    static SceneObject* At(const std::string& path) { return ShippedScene::At(path); }
    void Frame() {
        Engine::Get().RunFrame(1.0 / 60.0);
        seconds += 1.0 / 60.0;
    }
    void TapWhatShows() { ShippedScene::TapShownButtons(); }
    void Steer(glm::vec2 to) { ShippedScene::SteerToward(baby, to); }
    // Walks to each point in turn, tapping the panels that show; then stands for half a second.
    void Walk(const std::vector<glm::vec2>& route) {
        for (glm::vec2 point : route) {
            const double until = seconds + 20.0;
            while (glm::distance(glm::vec2(baby->Position().x, baby->Position().z), point) > 0.3f) {
                ASSERT_LT(seconds, until) << "stuck on the way to " << point.x << ", " << point.y;
                TapWhatShows();
                Steer(point);
                Frame();
            }
        }
        Input::SetAxis("Horizontal", 0.0f);
        Input::SetAxis("Vertical", 0.0f);
        for (int i = 0; i < 30; ++i) {
            TapWhatShows();
            Frame();
        }
    }
};

TEST_F(GuidanceInPlay, ArrowAndTrailLeadThroughTheRightDoorway) {
    struct Case {
        int level, character;
        std::vector<glm::vec2> walk;  // from the level's start, in the living room
        const char* doorway;          // "" for the objective in the baby's own room
        std::set<std::string> wayRooms;
    };
    const Case cases[] = {
        {1, 0, {}, "WashroomDoor", {"LivingRoom", "Washroom"}},                // to the toilet
        {3, 1, {{4.0f, -1.0f}}, "BedroomDoor", {"LivingRoom", "Bedroom"}},     // the feeder
        {5, 2, {{-6.0f, -1.0f}}, "BabyRoomDoor", {"LivingRoom", "BabyRoom"}},  // the wardrobe
        {8, 3, {{9.0f, -3.0f}}, "WashroomDoor", {"LivingRoom", "Washroom"}},   // the bath
        // the toy car found in the bedroom; then the toilet, two doorways away
        {2,
         4,
         {{8.0f, -0.3f}, {8.0f, 2.0f}, {10.2f, 2.7f}, {9.0f, 3.5f}},
         "BedroomDoor",
         {"Bedroom", "LivingRoom", "Washroom"}},
        {10, 5, {}, "", {"LivingRoom"}},  // the feeder in the play corner: straight at it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        ASSERT_NO_FATAL_FAILURE(Start(c.level, c.character));
        ASSERT_NO_FATAL_FAILURE(Walk(c.walk));
        if (HasFatalFailure()) return;

        PathGuide* guide = PathGuide::Live();
        RoomGraph* graph = RoomGraph::Live();
        SceneObject* arrow = GameController::Instance()->DirectionArrow.get();
        SceneObject* target = LookAt::FindTarget();
        ASSERT_TRUE(guide && graph && arrow && target);
        ASSERT_TRUE(arrow->ActiveInScene());
        EXPECT_EQ(guide->nextDoorway, c.doorway);

        // The arrow's heading on the floor points at the doorway (or the target in its room).
        glm::vec3 aim = target->Position();
        for (const RoomGraph::Doorway& d : graph->AllDoorways())
            if (d.name == c.doorway) aim = d.centre;
        const glm::vec2 heading = glm::normalize(glm::vec2(arrow->Forward().x, arrow->Forward().z));
        const glm::vec2 toward =
            glm::normalize(glm::vec2(aim.x - arrow->Position().x, aim.z - arrow->Position().z));
        EXPECT_GT(glm::dot(heading, toward), std::cos(glm::radians(2.0f)))
            << "the arrow heads " << heading.x << ", " << heading.y << " instead of " << toward.x
            << ", " << toward.y;

        // The trail starts at the baby, keeps to the rooms of the way and runs through the doorway.
        ASSERT_GT(guide->dotsShown, 3);
        const SceneObject* trail = At("/GuideTrail");
        const glm::vec3 start = baby->Position();
        float nearest = 1e9f;
        for (int i = 0; i < guide->dotsShown; ++i) {
            const glm::vec3 dot = trail->Child(i)->Position();
            if (i == 0) {
                EXPECT_LT(glm::distance(P(dot.x, dot.z), P(start.x, start.z)), 1.5f);
            }
            const int room = graph->RoomAt(dot);
            ASSERT_GE(room, 0);
            EXPECT_TRUE(c.wayRooms.count(graph->AllRooms()[std::size_t(room)].name))
                << "dot " << i << " in " << graph->AllRooms()[std::size_t(room)].name;
            nearest = std::min(nearest, glm::distance(P(dot.x, dot.z), P(aim.x, aim.z)));
        }
        if (*c.doorway) {
            EXPECT_LT(nearest, 0.45f) << "no dot passes through " << c.doorway;
        }
        for (int i = guide->dotsShown; i < trail->ChildCount(); ++i)
            EXPECT_EQ(trail->Child(i)->LocalScale(), glm::vec3(0.0f));
    }
}

// Under a panel the trail hides; the way a test player asks for leads to the same doorway.
TEST_F(GuidanceInPlay, TrailWaitsForPlayAndTheWayIsOpenToAsk) {
    ASSERT_NO_FATAL_FAILURE(Start(1, 0));
    PathGuide* guide = PathGuide::Live();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->dotsShown, 0) << "the objective panel is showing";
    ASSERT_NO_FATAL_FAILURE(Walk({}));
    EXPECT_GT(guide->dotsShown, 0);

    glm::vec3 next;
    ASSERT_TRUE(guide->NextWaypointToward(baby->Position(), &next));
    EXPECT_NEAR(next.x, -8.0f, 1e-3f);  // before the washroom door, on the living-room side
    EXPECT_LT(next.z, 1.0f);
    ASSERT_TRUE(guide->NextWaypointToward(P(-8.0f, 2.0f), &next));
    EXPECT_NEAR(glm::distance(next, LookAt::FindTarget()->Position()), 0.0f, 1e-3f);

    // Once the time has run out there is nothing left to guide to.
    GameController::Instance()->TargetTime[0] = 0.0f;
    Frame();
    EXPECT_EQ(guide->dotsShown, 0);
}

}  // namespace
}  // namespace bh::test
