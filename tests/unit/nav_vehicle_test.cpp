// The navigation agent and the vehicle controller on a flat floor: reaching and stopping, turning
// rates, walls they must not pass, pauses, and a disabled agent leaving its object to gravity.
#include <cmath>
#include <glm/glm.hpp>

#include "engine_fixture.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/nav_agent.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/vehicle_controller.h"

namespace bh::test {
namespace {

// Runs the navigation agent and the vehicle controller in fixed steps of a sixtieth of a second,
// so that frame counts translate directly into seconds, and checks where the objects end up, how
// fast they went and which way they face. Small helpers lay a floor, raise a wall and make a
// walker; each test adds the component under test, sets its public fields and lets the frames run.
// The expected numbers follow from those fields and from the sizes used in the helpers.
constexpr double kDt = 1.0 / 60.0;

class NavVehicleTest : public EngineTest {
  protected:
    void SetUp() override {
        RegisterPhysics();
        RegisterDriving();
        EngineTest::SetUp();
    }
    SceneObject* Floor() {
        SceneObject* floor = Make("Floor");
        // The box is one unit thick, so its centre at -0.5 puts the top surface exactly at y = 0.
        floor->SetPosition({0, -0.5f, 0});
        floor->Add<BoxCollider>()->size = {100, 1, 100};
        return floor;
    }
    SceneObject* Wall(float z) {
        SceneObject* wall = Make("Wall");
        // Two units high and centred at 1, the wall stands on the floor. It is 0.2 thick, so its
        // near face lies 0.1 before the given z.
        wall->SetPosition({0, 1, z});
        wall->Add<BoxCollider>()->size = {20, 2, 0.2f};
        return wall;
    }
    // A mover standing on the floor at the origin, facing +Z.
    SceneObject* Walker(const char* name) {
        SceneObject* o = Make(name);
        auto* mover = o->Add<CharacterMover>();
        mover->radius = 0.4f;
        mover->height = 1.0f;
        // Centred at half its height, the body has its lowest point at the object's origin, so a
        // walker standing on the floor has y = 0.
        mover->center = {0, 0.5f, 0};
        return o;
    }
    static float Yaw(const SceneObject* o) {
        // Zero along +Z and positive towards +X, in degrees from -180 to 180.
        return glm::degrees(std::atan2(o->Forward().x, o->Forward().z));
    }
};

TEST_F(NavVehicleTest, AgentArrivesAtStoppingDistanceKeepingHeightAndSpeedLimit) {
    struct Case {
        glm::vec3 start, destination;
        float stoppingDistance;
    };
    const Case cases[] = {
        {{0, 0.7f, 0}, {0, 0, 8}, 0.0f},      // straight ahead; the destination's height is ignored
        {{0, 0.7f, 0}, {-6, 3, -6}, 0.0f},    // behind and to the left: turns first
        {{2, 0.7f, 1}, {2, 0.7f, 11}, 2.5f},  // halts short of it
    };
    for (const Case& c : cases) {
        SceneObject* car = Make("Car");
        car->SetPosition(c.start);
        auto* agent = car->Add<NavAgent>();
        agent->speed = 4.0f;
        agent->acceleration = 8.0f;
        agent->angularSpeed = 180.0f;
        agent->stoppingDistance = c.stoppingDistance;
        agent->destination = c.destination;
        float fastest = 0.0f;
        // Eight seconds leave time to turn, speed up, cover the distance and stop; the farthest
        // case is 10 units away at 4 units a second.
        for (int frame = 0; frame < 60 * 8; ++frame) {
            const glm::vec3 before = car->Position();
            Frames(1, kDt);
            // The speed is measured from the real movement of each frame, not taken from the
            // agent's own figure, so a sudden jump would be noticed.
            fastest = std::max(fastest, glm::length(car->Position() - before) / float(kDt));
        }
        // What is left at the end is the stopping distance itself: the third case starts 10 units
        // away and halts with 2.5 to go.
        EXPECT_NEAR(agent->RemainingDistance(), c.stoppingDistance, 0.05f);
        EXPECT_FLOAT_EQ(car->Position().y, c.start.y);
        EXPECT_LE(fastest, agent->speed + 1e-3f);
        EXPECT_FLOAT_EQ(agent->CurrentSpeed(), 0.0f);
        // The car is removed and a frame run before the next case builds its own.
        Engine::Get().Destroy(car);
        Frames(1);
    }
}

TEST_F(NavVehicleTest, AgentTurnsAtItsAngularSpeedAndStandsStillWhilePausedOrDisabled) {
    SceneObject* car = Make("Car");
    auto* agent = car->Add<NavAgent>();
    agent->angularSpeed = 90.0f;
    agent->destination = {0, 0, -10};  // straight behind
    Frames(30, kDt);
    // Half a second at 90 degrees a second makes 45. The target is straight behind, where both
    // ways round are equally long, so only the size of the turn is checked.
    EXPECT_NEAR(std::fabs(Yaw(car)), 45.0f, 0.5f);

    const glm::vec3 at = car->Position();
    // With time stopped, thirty more frames must not move the car at all; the comparison is exact.
    Time::SetScale(0.0f);
    Frames(30, kDt);
    EXPECT_EQ(car->Position(), at);
    Time::SetScale(1.0f);

    // The agent is switched off before the body is added. From here on gravity alone moves the
    // car: it has to drop by more than half a unit in half a second while x stays put.
    agent->SetEnabled(false);
    auto* body = car->Add<RigidBody>();
    body->useGravity = true;
    Frames(30, kDt);
    EXPECT_LT(car->Position().y, at.y - 0.5f);  // nothing holds it up: it falls
    EXPECT_FLOAT_EQ(car->Position().x, at.x);
}

TEST_F(NavVehicleTest, AgentWithAMoverDoesNotPassAWall) {
    Floor();
    Wall(3.0f);
    SceneObject* car = Walker("Car");
    auto* agent = car->Add<NavAgent>();
    // At this speed a frame covers a third of a unit, more than the wall's 0.2 thickness, so a
    // check of the end position alone could miss the wall.
    agent->speed = 20.0f;
    agent->acceleration = 100.0f;
    agent->destination = {0, 0, 10};
    Frames(120, kDt);
    // The wall's near face is at 2.9 and the mover's radius is 0.4, so the centre may come no
    // farther than 2.5, plus a small tolerance.
    EXPECT_LT(car->Position().z, 3.0f - 0.1f - 0.4f + 0.01f);
    EXPECT_GT(car->Position().z, 2.0f);  // it did drive up to the wall
}

TEST_F(NavVehicleTest, VehicleFollowsItsInputs) {
    struct Case {
        const char* name;
        float throttle, steer;
        bool reverse;
        float speed;  // after two seconds: top speed reached
        int ahead;    // sign of the move along the starting heading
        int turn;     // sign of the change of heading
    };
    const Case cases[] = {
        {"idle", 0, 0, false, 0.0f, 0, 0},
        {"steer standing still", 0, 1, false, 0.0f, 0, 0},
        {"full throttle", 1, 0, false, 3.0f, +1, 0},
        {"half throttle right", 0.5f, 1, false, 1.5f, +1, +1},
        {"left", 1, -1, false, 3.0f, +1, -1},
        {"reverse wins over throttle", 1, 0, true, -1.5f, -1, 0},
        {"reverse steering right turns left", 0, 1, true, -1.5f, -1, -1},
    };
    Floor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* car = Walker("Car");
        auto* vehicle = car->Add<VehicleController>();
        vehicle->maxSpeed = 3.0f;
        vehicle->reverseSpeed = 1.5f;
        vehicle->acceleration = 6.0f;
        vehicle->turnRate = 30.0f;
        vehicle->throttle = c.throttle;
        vehicle->steer = c.steer;
        vehicle->reverse = c.reverse;
        // Two seconds are ample: at 6 units per second squared the top speed of 3 is reached in
        // half a second.
        Frames(120, kDt);
        EXPECT_NEAR(vehicle->Speed(), c.speed, 1e-3f);
        const float ahead = car->Position().z;
        // The difference of the two comparisons yields 1, 0 or -1, with a dead zone of 0.1 units
        // so that a tiny drift counts as standing still.
        EXPECT_EQ((ahead > 0.1f) - (ahead < -0.1f), c.ahead);
        const float yaw = Yaw(car);
        // The same sign test with a dead zone of one degree. At 30 degrees a second the heading
        // changes by at most 60 in this time, so it cannot wrap round and switch sign.
        EXPECT_EQ((yaw > 1.0f) - (yaw < -1.0f), c.turn);
        EXPECT_NEAR(car->Position().y, 0.0f, 0.01f);
        Engine::Get().Destroy(car);
        Frames(1);
    }
}

TEST_F(NavVehicleTest, VehicleStopsAtAWallAndRollsToAHaltWhenReleased) {
    Floor();
    Wall(4.0f);
    SceneObject* car = Walker("Car");
    auto* vehicle = car->Add<VehicleController>();
    vehicle->throttle = 1.0f;
    Frames(240, kDt);
    // The same sum as for the agent: 4 less half the wall and the radius gives 3.5.
    EXPECT_LT(car->Position().z, 4.0f - 0.1f - 0.4f + 0.01f);
    EXPECT_NEAR(vehicle->Speed(), 0.0f, 0.1f);  // pressing on the wall makes no speed

    vehicle->throttle = 0.0f;
    // Sets the vehicle moving away from the wall with reverse held, so that the release has an
    // input and possibly some speed to clear.
    vehicle->SetSpeed(2.0f);
    vehicle->reverse = true;
    Frames(10, kDt);
    // The speed must be exactly zero at once, without a frame in between. The half second that
    // follows shows that the held reverse was let go as well, since otherwise the car would start
    // moving again.
    vehicle->Release();
    EXPECT_EQ(vehicle->Speed(), 0.0f);
    const glm::vec3 at = car->Position();
    Frames(30, kDt);
    EXPECT_NEAR(glm::length(car->Position() - at), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace bh::test
