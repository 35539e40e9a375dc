// Traffic and police cars on their routes, the driving buttons and their shared inputs, the
// camera-turn button, spinning wheels, and the baby's ride-on car (getting in, driving, getting
// out by itself when the level stops).
#include <cmath>
#include <glm/glm.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "characters/character_classes.h"
#include "characters/ride_on_car.h"
#include "characters/smooth_follow.h"
#include "characters/switch_cam.h"
#include "characters/tire_rotation.h"
#include "characters/traffic_car_script.h"
#include "characters/truck_controls.h"
#include "core/button_controller.h"
#include "core/core_classes.h"
#include "core/game_controller.h"
#include "core/static_variables.h"
#include "engine_fixture.h"
#include "menus/on_disable_button.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/nav_agent.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/player_movement.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/ui/ui_image.h"

namespace bh::test {
namespace {

using SV = StaticVariables;
constexpr double kDt = 1.0 / 60.0;

// Common ground for the fixtures below. The driving inputs are static values that buttons write
// and cars read, so they outlive a test and are put back to their start values both before and
// after each one.
class Vehicles : public EngineTest {
  protected:
    void SetUp() override {
        RegisterPhysics();
        RegisterCoreClasses();
        RegisterCharacterClasses();
        // SetUp runs once for each test while the registry is static, so the name may already be
        // taken.
        if (!Registry::Find("OnDisableButton"))
            Registry::Register<OnDisableButton>("OnDisableButton");
        EngineTest::SetUp();
        SV::RestoreStartValues();
        // Emptied last, so that log checks count only what the test itself causes.
        Log::Clear();
    }
    void TearDown() override {
        EngineTest::TearDown();
        SV::RestoreStartValues();
    }
    int LogCount(const std::string& text) const {
        int n = 0;
        // Compares whole lines; a longer line that merely contains the text is not counted.
        for (const auto& line : Log::Lines())
            n += line.text == text;
        return n;
    }
};

// ---- traffic cars --------------------------------------------------------------------------

class TrafficCars : public Vehicles {
  protected:
    SceneObject* car = nullptr;
    NavAgent* agent = nullptr;
    TrafficCarScript* script = nullptr;
    RigidBody* body = nullptr;
    SceneObject* route = nullptr;

    // A square-cornered route of three points on the car's driving height.
    void MakeCar(int startAt) {
        // The order of the children is the order of the route, so index n in the script and in
        // Point(n) both mean child "Pn".
        route = Make("Route");
        const glm::vec3 points[] = {{0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
        for (int n = 0; n < 3; ++n)
            Make("P" + std::to_string(n), route)->SetPosition(points[n]);
        car = Make("Car");
        agent = car->Add<NavAgent>();
        agent->speed = 6.0f;
        agent->acceleration = 20.0f;
        agent->angularSpeed = 360.0f;
        body = car->Add<RigidBody>();
        body->useGravity = false;
        script = car->Add<TrafficCarScript>();
        script->targets = route;
        // Set before the script's first frame, so the car heads for this point first instead of
        // starting at P0.
        script->i = startAt;
    }
    glm::vec3 Point(int n) const { return route->Child(n)->Position(); }
};

// Follows the index of the point headed for as it changes. From start 2 the expected run is 2, 0,
// 1, 2, 0, which wraps twice; from start 0 it is 0, 1, 2, 0, 1, which wraps once, because the
// starting 0 is no change and so does not count.
TEST_F(TrafficCars, RouteVisitsItsPointsInOrderAndWrapsWithItsLogLine) {
    struct Case {
        int start;
        std::vector<int> heading;  // the points headed for, in order, from the first
    };
    const Case cases[] = {{0, {0, 1, 2, 0, 1}}, {2, {2, 0, 1, 2, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.start));
        MakeCar(c.start);
        Frames(1, kDt);
        std::vector<int> seen = {script->i};
        EXPECT_EQ(agent->destination, Point(c.start));
        int wraps = 0;
        // Gives the car at most 1200 frames, 20 game seconds. A car that gets stuck leaves `seen`
        // too short and fails the comparison after the loop, rather than hanging the test.
        for (int frame = 0; frame < 60 * 20 && seen.size() < c.heading.size(); ++frame) {
            Frames(1, kDt);
            EXPECT_EQ(agent->destination, Point(script->i));
            if (script->i == seen.back()) continue;
            // The log line is expected on the very frame the index returns to 0, and the count is
            // cumulative, so a line written too often fails as well.
            if (script->i == 0) {
                ++wraps;
                EXPECT_EQ(LogCount("NAVIGATION FINISHED. RESET."), wraps);
            }
            seen.push_back(script->i);
        }
        EXPECT_EQ(seen, c.heading);
        // The second case counts its wraps from zero again, so the lines of the first must go. The
        // old car and route go too, with a frame run before new ones are made.
        Log::Clear();
        Engine::Get().Destroy(car);
        Engine::Get().Destroy(route);
        Frames(1);
    }
}

// The clock of this test: 1 second of play, a pause of 120 frames, then about 0.9 seconds more
// makes 1.9 game seconds, still suspended. The last 0.2 take it to about 2.1, past the limit. A
// timer on real time would have ended during the pause, at 3 seconds in all.
TEST_F(TrafficCars, SuspensionDropsTheCarForTwoGameSecondsThenDrivesOnAtTen) {
    MakeCar(1);
    car->SetPosition({0, 5, 0});  // high up, so the fall shows
    Frames(10, kDt);
    // Kept to show at the end that the suspension neither moves the route on nor loses the point
    // the car was driving to.
    const glm::vec3 heading = agent->destination;
    script->PoliceCarAgentSuspension();
    EXPECT_TRUE(Logged("in police car agent suspension"));
    EXPECT_FALSE(agent->Enabled());
    EXPECT_EQ(agent->speed, 0.0f);
    EXPECT_EQ(agent->acceleration, 0.0f);
    EXPECT_TRUE(body->useGravity);
    const glm::vec3 at = car->Position();

    Frames(int(1.0 / kDt), kDt);
    Time::SetScale(0.0f);  // a pause stretches the suspension
    Frames(120, kDt);
    Time::SetScale(1.0f);
    Frames(int(0.9 / kDt), kDt);
    EXPECT_FALSE(agent->Enabled());
    EXPECT_TRUE(body->useGravity);
    EXPECT_LT(car->Position().y, at.y - 1.0f);
    EXPECT_FLOAT_EQ(car->Position().x, at.x);  // no steering while suspended
    EXPECT_EQ(script->i, 1);

    Frames(int(0.2 / kDt), kDt);
    EXPECT_TRUE(agent->Enabled());
    // Fixed values, not a return to the 6 and 20 given in MakeCar: the car comes back with a
    // higher top speed and a gentler acceleration than it had.
    EXPECT_EQ(agent->speed, 10.0f);
    EXPECT_EQ(agent->acceleration, 10.0f);
    EXPECT_FALSE(body->useGravity);
    EXPECT_EQ(agent->destination, heading);
}

// ---- driving buttons -----------------------------------------------------------------------

class DrivingButtons : public Vehicles {
  protected:
    SceneObject* controls = nullptr;
    SceneObject* accelerator = nullptr;
    TruckControls* truck = nullptr;
    ButtonController* hud = nullptr;

    void SetUp() override {
        Vehicles::SetUp();
        controls = Make("CarControls");
        accelerator = Make("Accelerator", controls);
        truck = accelerator->Add<TruckControls>();
        // The accelerator object carries the TruckControls for all the driving buttons, so both
        // this component and the HUD's ButtonController reach them through that one object.
        controls->Add<OnDisableButton>()->AccelerateButton = accelerator;
        hud = Make("Buttons")->Add<ButtonController>();
        hud->Accelerator = accelerator;
        Frames(1);
    }
    // Runs one step of a press script.
    void Do(const std::string& step) {
        // Each word stands for one button event, one frame or one outside action. Presses call the
        // handlers directly, without going through UiSystem, so a case can set events and frames
        // in an exact order.
        if (step == "accel")
            truck->OnButtonDownPressed();
        else if (step == "accel-up")
            truck->OnUpPressed();
        else if (step == "left")
            truck->OnLeftButtonDownPressed();
        else if (step == "left-up")
            truck->OnLeftUpPressed();
        else if (step == "right")
            truck->OnRightButtonDownPressed();
        else if (step == "right-up")
            truck->OnRightUpPressed();
        else if (step == "brake")
            truck->OnBrakeButtonDownPressed();
        else if (step == "brake-up")
            truck->OnBrakeUpPressed();
        else if (step == "frame")
            Frames(1);
        else if (step == "level-start")
            SV::reset();  // clears Speed behind the buttons' back
        else if (step == "hide")
            accelerator->SetActive(false);  // the buttons alone, not the whole HUD
        else if (step == "reset")
            hud->ResetCar();
        else
            FAIL() << "unknown step " << step;
    }
};

// A press sets a held flag on the truck as well as, or ahead of, the shared input. After "brake"
// alone only ReverseBool is set; IsReversing turns true with the next frame. After "accel
// level-start frame" Speed is 1 again although the reset cleared it, because the frame writes it
// anew from the held flag.
TEST_F(DrivingButtons, PressesBecomeTheSharedDrivingInputs) {
    struct Case {
        const char* steps;
        float speed, leftRight;
        bool reversing, accelHeld, brakeHeld;
        const char* logged;  // a line the steps must have written, or ""
    };
    // Steering keeps no memory of a second finger: the last press wins, and letting go of either
    // side gives 0, so "right left right-up" ends at 0 and not at -1. "hide" drops the accelerator
    // but leaves steering and brake as they were, while "reset" clears them all.
    const Case cases[] = {
        {"accel", 1, 0, false, true, false, ""},
        {"accel level-start frame", 1, 0, false, true, false, ""},
        {"accel frame accel-up", 0, 0, false, false, false, ""},
        {"brake", 0, 0, false, false, true, "BackPressed"},
        {"brake frame", 0, 0, true, false, true, "BackPressed"},
        {"brake frame brake-up", 0, 0, false, false, false, ""},
        {"right", 0, 1, false, false, false, ""},
        {"right left", 0, -1, false, false, false, ""},
        {"right left right-up", 0, 0, false, false, false, ""},
        {"left left-up right", 0, 1, false, false, false, ""},
        {"accel brake left frame hide", 0, -1, true, false, true, "inside ondisable method"},
        {"accel brake left frame reset", 0, 0, false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        SV::RestoreStartValues();
        // The cases share one truck, and its held flags are not among the static values restored
        // above. A flag left over from the last case would be written back into the inputs by the
        // next "frame" step.
        truck->speed = truck->ReverseBool = false;
        accelerator->SetActive(true);
        // Cleared after the buttons are switched back on, since "hide" leaves them off, so the log
        // holds only lines written by the steps.
        Log::Clear();
        std::istringstream steps(c.steps);
        for (std::string step; steps >> step;)
            Do(step);
        EXPECT_EQ(SV::Speed, c.speed);
        EXPECT_EQ(SV::LeftRight, c.leftRight);
        EXPECT_EQ(SV::IsReversing, c.reversing);
        EXPECT_EQ(truck->speed, c.accelHeld);
        EXPECT_EQ(truck->ReverseBool, c.brakeHeld);
        // An empty text means the log is not checked, not that it must be empty.
        if (*c.logged) {
            EXPECT_TRUE(Logged(c.logged));
        }
    }
}

// Hiding the whole car HUD lets go of every button through OnDisableButton as well.
TEST_F(DrivingButtons, HidingTheCarControlsLeavesNothingHeld) {
    // The closing frame matters: it turns the held brake into IsReversing, so there is something
    // to clear on every input.
    for (const char* step : {"accel", "brake", "right", "frame"})
        Do(step);
    controls->SetActive(false);
    EXPECT_EQ(LogCount("inside ondisable method"), 2);  // the buttons and OnDisableButton
    // Extra frames before the checks give a button that is still held the chance to write its
    // input back. Unlike the "hide" case above, steering and brake must be let go here too.
    Frames(3);
    EXPECT_EQ(SV::Speed, 0.0f);
    EXPECT_EQ(SV::LeftRight, 0.0f);
    EXPECT_FALSE(SV::IsReversing);
    EXPECT_FALSE(truck->ReverseBool);
}

// ---- camera turn and wheels ----------------------------------------------------------------

TEST_F(Vehicles, NewcamTurnsAQuarterTurnAPress) {
    // The rig starts out facing +Z and turns about the vertical: one press gives +X, two -Z, three
    // -X, and the fourth closes the circle. Each case makes a new rig and button, so presses do
    // not add up between cases.
    const std::pair<int, glm::vec3> cases[] = {
        {1, {1, 0, 0}}, {2, {0, 0, -1}}, {3, {-1, 0, 0}}, {4, {0, 0, 1}}};
    for (auto [presses, forward] : cases) {
        SceneObject* rig = Make("Rig");
        auto* button = Make("TurnButton")->Add<SwitchCam>();
        button->TargetCamera = rig;
        for (int n = 0; n < presses; ++n)
            button->Newcam();
        EXPECT_NEAR(glm::distance(rig->Forward(), forward), 0.0f, 1e-4f) << presses << " presses";
    }
    auto* loose = Make("Loose")->Add<SwitchCam>();
    // Without a target the press has nothing to turn and reports that with the object's path.
    loose->Newcam();
    EXPECT_TRUE(Logged("SwitchCam on /Loose: no TargetCamera to turn"));
}

// Two frames give 2 x 15 = 30 degrees for a short frame, a long one and a paused game alike; the
// turn is counted in frames and not in time.
TEST_F(Vehicles, TireTurnsFifteenDegreesAFrameAboutItsAxleWhateverTheFrameLasts) {
    for (double dt : {1.0 / 60.0, 0.25, 0.0}) {
        SceneObject* wheel = Make("Wheel");
        wheel->SetEulerAngles({0, 90, 0});  // its axle along world -Z
        wheel->Add<TireRotation>();
        // The first frame is run before anything is measured, so the 30 degrees cover exactly the
        // two frames that follow.
        Frames(1, 1.0 / 60.0);  // its first frame
        const glm::vec3 up = wheel->Up();
        const glm::vec3 axle = wheel->Right();
        // The 0.0 case means no game time, not a frame of no length: the scale is 0 while the
        // frames still last 1/60.
        Time::SetScale(dt == 0.0 ? 0.0f : 1.0f);
        Frames(2, dt == 0.0 ? 1.0 / 60.0 : dt);
        Time::SetScale(1.0f);
        // The angle between the old and new up directions is the turn, whichever way it goes.
        // Rounding can push the dot product slightly past 1, where acos gives NaN, hence the
        // clamp.
        EXPECT_NEAR(glm::degrees(std::acos(glm::clamp(glm::dot(up, wheel->Up()), -1.0f, 1.0f))),
                    30.0f, 0.01f)
            << "dt " << dt;
        // An unmoved axle shows that the wheel turns about its own axis. Since it was yawed by 90
        // degrees, turning about the world's X axis would swing the axle and fail here.
        EXPECT_NEAR(glm::distance(axle, wheel->Right()), 0.0f, 1e-4f);
        Engine::Get().Destroy(wheel);
    }
}

// ---- the ride-on car -----------------------------------------------------------------------

// What the level controller does with the walking controls every frame tick: on while the level
// runs, off while it stands. The car switches them off again late in each frame it is driven.
class LevelLoopStandIn : public Behaviour {
  public:
    Image* controls = nullptr;
    bool runs = true;
    void OnFrame() override {
        // Written every frame and not just on a change, so once the car stops overriding it the
        // stick comes back on the next frame by itself.
        if (controls) controls->SetEnabled(runs);
    }
};

class RideOn : public Vehicles {
  protected:
    LevelLoopStandIn* level = nullptr;
    SceneObject* baby = nullptr;
    SceneObject* car = nullptr;
    RideOnCar* ride = nullptr;
    VehicleController* vehicle = nullptr;
    SmoothFollow* camera = nullptr;
    ButtonController* hud = nullptr;
    Image* stick = nullptr;
    SceneObject* getIn = nullptr;
    SceneObject* jump = nullptr;

    void SetUp() override {
        Vehicles::SetUp();
        SceneObject* floor = Make("Floor");
        // One unit thick with its centre at -0.5, so the top of the floor is at y = 0.
        floor->SetPosition({0, -0.5f, 0});
        floor->Add<BoxCollider>()->size = {40, 1, 40};
        SceneObject* wall = Make("Wall");  // along the car's right side
        // The wall's near face is at x = 0.9 and the car, of radius 0.5, reaches x = 0.5. The gap
        // of 0.4 is too narrow for the baby, whose mover is 0.56 across, so getting out on this
        // side is not possible.
        wall->SetPosition({1.0f, 1, 0});
        wall->Add<BoxCollider>()->size = {0.2f, 2, 6};

        baby = Make("Baby");
        baby->SetPosition({-1.5f, 0, 0});
        auto* mover = baby->Add<CharacterMover>();
        mover->radius = 0.28f;
        mover->height = 1.15f;
        // Half the height, which puts the bottom of the mover at the object's own y. The car's
        // centre below follows the same rule, so both stand on the floor at y = 0.
        mover->center = {0, 0.575f, 0};
        baby->Add<PlayerMovement>();
        SceneObject* babyView = Make("BabyView", baby);

        SceneObject* holder = Make("GameController");
        holder->tag = "GameController";
        auto* game = holder->Add<GameController>();  // no level tables: it only holds the baby
        level = holder->Add<LevelLoopStandIn>();
        SceneObject* hudRoot = Make("HUD");
        stick = Make("Stick", hudRoot)->Add<Image>();
        jump = Make("Jump", hudRoot);
        getIn = Make("GetIn", hudRoot);
        SceneObject* carControls = Make("CarControls", hudRoot);
        SceneObject* accelerator = Make("Accelerator", carControls);
        accelerator->Add<TruckControls>();
        carControls->SetActive(false);
        hud = hudRoot->Add<ButtonController>();
        hud->CarControls = carControls;
        hud->Accelerator = accelerator;

        car = Make("Car");
        auto* carMover = car->Add<CharacterMover>();
        carMover->radius = 0.5f;
        carMover->height = 0.9f;
        carMover->center = {0, 0.45f, 0};
        vehicle = car->Add<VehicleController>();
        Make("Seat", car)->SetLocalPosition({0, 0.3f, 0});
        Make("Wheel", car)->Add<TireRotation>();
        ride = car->Add<RideOnCar>();
        ride->seat = car->FindChild("Seat");
        ride->getInButton = getIn;
        ride->buttons = hud;
        // These objects are switched off whole during the ride. The stick is not in the list
        // because only its image is disabled.
        ride->footControls = {Ref<SceneObject>(jump)};
        camera = Make("Camera")->Add<SmoothFollow>();
        camera->target = babyView;
        ride->followCamera = camera;
        Frames(1);
        game->JoyStick = stick;
        level->controls = stick;
        game->Baby = baby;  // after its first frame, which finds no level to start
        Frames(1);
    }
    // The tests compare this only for equal or different; Euler angles fold over, so it is no
    // measure of how far the wheel has turned.
    float Wheel() const { return car->FindChild("Wheel")->EulerAngles().x; }
};

// With the car at the origin the distances are 1.5, about 1.92 (the root of 1.5² + 1.2²) and 3.0,
// so the reach must end somewhere between the last two. The fourth case repeats the first place
// with the level stopped, leaving that as the sole reason for refusal.
TEST_F(RideOn, GetInOnlyCloseByWhileTheLevelRuns) {
    struct Case {
        glm::vec3 babyAt;
        bool levelRuns;
        bool canGetIn;
    };
    const Case cases[] = {
        {{-1.5f, 0, 0}, true, true},
        {{-1.5f, 0, 1.2f}, true, true},
        {{-3.0f, 0, 0}, true, false},
        {{-1.5f, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        baby->SetPosition(c.babyAt);
        level->runs = c.levelRuns;
        Frames(1);
        EXPECT_EQ(getIn->ActiveSelf(), c.canGetIn);
        // Called even when the button is hidden, so GetIn has to refuse by itself and not rely on
        // the button being out of reach.
        ride->GetIn();
        EXPECT_EQ(ride->InCar(), c.canGetIn);
        // Also runs after a refusal, so GetOut must cope with nobody being in the car.
        ride->GetOut();
    }
}

TEST_F(RideOn, DrivingSeatsTheBabySwapsTheControlsAndFollowsTheCar) {
    SceneObject* walkingTarget = camera->target.get();
    ride->GetIn();
    ASSERT_TRUE(ride->InCar());
    EXPECT_TRUE(hud->CarControls->ActiveSelf());
    EXPECT_FALSE(jump->ActiveSelf());
    EXPECT_FALSE(stick->Enabled());  // out of sight and reach, its object (and axes) kept
    EXPECT_TRUE(stick->Owner()->ActiveSelf());
    EXPECT_FALSE(getIn->ActiveSelf());
    EXPECT_EQ(camera->target.get(), car);
    EXPECT_FALSE(baby->Get<PlayerMovement>()->Enabled());

    const float wheelStill = Wheel();
    Frames(5);
    // TireRotation alone would turn the wheel 15 degrees on each of these frames, so an unchanged
    // angle shows the car holding it still.
    EXPECT_EQ(Wheel(), wheelStill);  // standing: the wheels stand too
    SV::Speed = 1;
    SV::LeftRight = -1;
    Frames(60);
    EXPECT_GT(vehicle->Speed(), 0.5f);
    EXPECT_LT(car->Forward().x, -0.1f);  // turned left
    EXPECT_GT(glm::length(car->Position()), 1.0f);
    EXPECT_FALSE(stick->Enabled());
    EXPECT_NEAR(glm::distance(baby->Position(), ride->seat->Position()), 0.0f, 1e-4f);
    EXPECT_NE(Wheel(), wheelStill);

    // Back beside the wall on its right: the baby gets out on the left, on free floor.
    SV::Speed = 0;
    SV::LeftRight = 0;
    vehicle->Release();
    car->SetPosition({0, 0, 0});
    car->SetEulerAngles({0, 0, 0});
    // Set again just before getting out, so the zero checked below is the work of GetOut and not
    // left from the lines above.
    SV::Speed = 1;
    ride->GetOut();
    EXPECT_FALSE(ride->InCar());
    EXPECT_EQ(SV::Speed, 0.0f);
    EXPECT_EQ(SV::LeftRight, 0.0f);
    EXPECT_FALSE(SV::IsReversing);
    EXPECT_EQ(vehicle->throttle, 0.0f);
    // The car's radius of 0.5 plus the baby's 0.28 is 0.78, so beyond -0.8 the two no longer
    // overlap.
    EXPECT_LT(baby->Position().x, -0.8f);
    // On the floor, not at the seat's height of 0.3.
    EXPECT_NEAR(baby->Position().y, 0.0f, 1e-4f);
    EXPECT_TRUE(baby->Get<PlayerMovement>()->Enabled());
    EXPECT_TRUE(baby->Get<CharacterMover>()->Enabled());
    EXPECT_FALSE(hud->CarControls->ActiveSelf());
    EXPECT_TRUE(jump->ActiveSelf());
    EXPECT_EQ(camera->target.get(), walkingTarget);
    Frames(1);  // the level brings the stick back
    EXPECT_TRUE(stick->Enabled());
}

// Both endings run on one fixture, so the order counts: the car is gone after the second, and no
// further ride could follow it.
TEST_F(RideOn, TheCarLetsGoWhenTheLevelStopsOrTheCarGoes) {
    const char* endings[] = {"level stops", "car destroyed"};
    for (const char* ending : endings) {
        SCOPED_TRACE(ending);
        level->runs = true;
        Frames(1);
        ride->GetIn();
        ASSERT_TRUE(ride->InCar());
        // Both inputs are set by hand, so the checks at the end show that the ending cleared them.
        SV::Speed = 1;
        SV::IsReversing = true;
        if (std::string(ending) == "level stops") {
            level->runs = false;  // the level controller switches the walking controls off
            Frames(1);
            EXPECT_FALSE(ride->InCar());
            EXPECT_TRUE(jump->ActiveSelf());
        } else {
            // From here `car` and `ride` must not be used; the shared checks below look only at
            // the static inputs and at the baby, who must be able to walk again without the car.
            Engine::Get().Destroy(car);
            Frames(1);
        }
        EXPECT_EQ(SV::Speed, 0.0f);
        EXPECT_FALSE(SV::IsReversing);
        EXPECT_TRUE(baby->Get<PlayerMovement>()->Enabled());
    }
}

}  // namespace
}  // namespace bh::test
