#include "characters/ride_on_car.h"

#include <algorithm>
#include <cmath>

#include "characters/smooth_follow.h"
#include "characters/tire_rotation.h"
#include "core/button_controller.h"
#include "core/game_controller.h"
#include "core/static_variables.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/timing.h"
#include "engine/ui.h"

namespace bh {
namespace {

using SV = StaticVariables;

constexpr float kWheelsStill = 0.05f;  // slower than this the wheels stand
constexpr float kFloorTolerance = 0.3f;
constexpr float kLift = 0.05f;  // the free-floor test floats the baby this far, off the floor

void Show(const Ref<SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

bool IsUp(const Ref<SceneObject>& object) {
    return object && object->ActiveInScene();
}

float FlatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

void CollectWheels(SceneObject* object, std::vector<Ref<TireRotation>>& out) {
    for (TireRotation* wheel : object->GetAll<TireRotation>())
        out.emplace_back(wheel);
    for (const auto& child : object->Children())
        CollectWheels(child.get(), out);
}

}  // namespace

void RideOnCar::OnFirstFrame() {
    if (!vehicle) vehicle = Owner()->Get<VehicleController>();
    if (!vehicle)
        Log::Warning("RideOnCar on " + Owner()->Path() + " has no VehicleController to drive");
    if (!followCamera) followCamera = Engine::Get().FindFirstLive<SmoothFollow>();
    if (!seat) seat = Owner();
    if (!camTarget) camTarget = Owner();
    wheels_.clear();
    CollectWheels(Owner(), wheels_);
    SpinWheels(false);
    Show(getInButton, false);
}

SceneObject* RideOnCar::Baby() const {
    GameController* game = GameController::Instance();
    return game && game->Baby ? game->Baby.get() : nullptr;
}

// The level controller switches the walking controls on, in its frame tick, only while the level
// runs: no panel, cut-scene or outcome is showing. A pause in the car is not one of those. The car
// switches them off again late in the frame, after asking.
bool RideOnCar::LevelRunning() const {
    GameController* game = GameController::Instance();
    return game && game->JoyStick && game->JoyStick->Enabled();
}

bool RideOnCar::CanGetIn() const {
    SceneObject* baby = Baby();
    return !inCar_ && baby && baby->ActiveInScene() && LevelRunning() && Time::Scale() > 0.0f &&
           FlatDistance(baby->Position(), Owner()->Position()) <= getInDistance;
}

void RideOnCar::OnFrame() {
    if (!inCar_ || !vehicle) return;
    vehicle->throttle = std::clamp(SV::Speed, 0.0f, 1.0f);
    vehicle->steer = std::clamp(SV::LeftRight, -1.0f, 1.0f);
    vehicle->reverse = SV::IsReversing;
}

void RideOnCar::OnLateFrame() {
    if (!inCar_) {
        Show(getInButton, CanGetIn());
        return;
    }
    if (!LevelRunning() || !rider_) {
        GetOut();
        return;
    }
    SeatBaby();
    KeepDrivingHud();
    SpinWheels(vehicle && std::fabs(vehicle->Speed()) > kWheelsStill && Time::DeltaTime() > 0.0f);
}

// The car going away (or its scene) lets go of everything; there is no floor left to step onto.
void RideOnCar::OnDisable() {
    Leave(false);
}

void RideOnCar::GetIn() {
    if (inCar_) return;
    SceneObject* baby = Baby();
    if (!CanGetIn()) {
        Log::Info("RideOnCar: the baby can get in only while the level runs and it stands within " +
                  std::to_string(getInDistance) + " units of the car");
        return;
    }
    rider_ = baby;
    boardedAt_ = baby->Position();
    SwitchBabyWalking(false);
    inCar_ = true;
    SeatBaby();
    ShowFootControls(false);
    HideWalkingControls();
    Show(getInButton, false);
    if (buttons) Show(buttons->CarControls, true);
    if (followCamera) {
        walkingTarget_ = followCamera->target;
        followCamera->target = camTarget;
    }
}

void RideOnCar::GetOut() {
    Leave(true);
}

void RideOnCar::Leave(bool stepOut) {
    if (!inCar_) return;
    inCar_ = false;
    ReleaseInputs();
    if (buttons) {
        Show(buttons->PauseScreenInCar, false);
        Show(buttons->CarControls, false);
    }
    SpinWheels(false);
    if (SceneObject* baby = rider_.get()) {
        if (stepOut) baby->SetPosition(ExitSpot());
        baby->SetEulerAngles(glm::vec3(0.0f, Owner()->EulerAngles().y, 0.0f));
        SwitchBabyWalking(true);
    }
    rider_ = nullptr;
    ShowFootControls(true);
    if (followCamera && walkingTarget_) followCamera->target = walkingTarget_;
}

// Every pedal and steering button let go, through the HUD's own release when it has one.
void RideOnCar::ReleaseInputs() const {
    if (buttons && buttons->Accelerator) buttons->ResetCar();
    SV::Speed = 0;
    SV::LeftRight = 0;
    SV::IsReversing = false;
    if (vehicle) vehicle->Release();
}

void RideOnCar::SeatBaby() const {
    if (!rider_ || !seat) return;
    rider_->SetPosition(seat->Position());
    rider_->SetRotation(seat->Rotation());
}

// The level controller brings back its pause button, counters and walking controls every frame;
// while driving the car's own pause stands in for the first, the car's pause screen hides the
// counters, and the pedals stand in for the stick.
void RideOnCar::KeepDrivingHud() const {
    ShowFootControls(false);
    HideWalkingControls();
    if (buttons && IsUp(buttons->PauseScreenInCar)) {
        Show(buttons->Timer, false);
        Show(buttons->CashDisplay, false);
    }
}

// The stick and the jump button go the way the level controller switches them off, through their
// images: the stick's object stays up, so its axes stay registered for the walk after the ride.
// The level loop switches them on again once the baby is out and the level runs.
void RideOnCar::HideWalkingControls() const {
    if (GameController* game = GameController::Instance()) game->WalkingControlsOFF();
}

void RideOnCar::SpinWheels(bool on) const {
    for (const Ref<TireRotation>& wheel : wheels_)
        if (wheel) wheel->SetEnabled(on);
}

void RideOnCar::SwitchBabyWalking(bool on) const {
    if (!rider_) return;
    if (PlayerMovement* movement = rider_->Get<PlayerMovement>()) movement->SetEnabled(on);
    if (CharacterMover* mover = rider_->Get<CharacterMover>()) mover->SetEnabled(on);
}

void RideOnCar::ShowFootControls(bool on) const {
    for (const Ref<SceneObject>& control : footControls)
        Show(control, on);
}

// Beside the car, then behind and in front, a little further out if need be; failing all, where
// the baby got in.
glm::vec3 RideOnCar::ExitSpot() const {
    const glm::vec3 at = Owner()->Position();
    const glm::vec3 right = glm::normalize(glm::vec3(Owner()->Right().x, 0.0f, Owner()->Right().z));
    const glm::vec3 ahead = glm::vec3(-right.z, 0.0f, right.x);
    for (float reach : {1.0f, 1.5f, 2.2f})
        for (const glm::vec3& side : {right, -right, -ahead, ahead}) {
            const glm::vec3 spot = at + side * reach;
            if (FreeFloorAt(spot)) return glm::vec3(spot.x, at.y, spot.z);
        }
    Log::Info("RideOnCar: no free floor beside the car; the baby gets out where it got in");
    return boardedAt_;
}

// Floor under the spot at the car's height, nothing solid where the baby would stand, and no
// wall between the car and the spot.
bool RideOnCar::FreeFloorAt(const glm::vec3& spot) const {
    const float floorY = Owner()->Position().y;
    RaycastHit floor;
    if (!PhysicsWorld::Raycast(glm::vec3(spot.x, floorY + 1.5f, spot.z), glm::vec3(0, -1, 0), 3.0f,
                               &floor) ||
        std::fabs(floor.point.y - floorY) > kFloorTolerance)
        return false;
    const glm::vec3 from = Owner()->Position() + glm::vec3(0.0f, 0.5f, 0.0f);
    const glm::vec3 to = glm::vec3(spot.x, floorY + 0.5f, spot.z);
    RaycastHit wall;
    if (PhysicsWorld::Raycast(from, glm::normalize(to - from), glm::length(to - from), &wall))
        return false;
    CharacterMover* mover = rider_ ? rider_->Get<CharacterMover>() : nullptr;
    if (!mover) return true;
    WorldShape body = mover->Shape();
    Translate(body, glm::vec3(spot.x, floor.point.y + kLift, spot.z) - rider_->Position());
    for (Collider* c : PhysicsWorld::Get().Colliders()) {
        if (c == mover || c->IsTriggerVolume() || !c->InWorld()) continue;
        if (ShapesOverlap(body, c->Shape())) return false;
    }
    return true;
}

void RideOnCar::Bind(ClassBinder<RideOnCar>& b) {
    b.Field("getInDistance", &RideOnCar::getInDistance)
        .Field("vehicle", &RideOnCar::vehicle)
        .Field("seat", &RideOnCar::seat)
        .Field("camTarget", &RideOnCar::camTarget)
        .Field("followCamera", &RideOnCar::followCamera)
        .Field("buttons", &RideOnCar::buttons)
        .Field("getInButton", &RideOnCar::getInButton)
        .Field("footControls", &RideOnCar::footControls)
        .Property<bool>(
            "inCar", [](const RideOnCar& r) { return r.InCar(); },
            [](RideOnCar& r, const bool& in) { in ? r.GetIn() : r.GetOut(); })
        .Operation("GetIn", &RideOnCar::GetIn)
        .Operation("GetOut", &RideOnCar::GetOut);
}

}  // namespace bh
