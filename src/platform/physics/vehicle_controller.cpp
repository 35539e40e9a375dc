/*
 * Moves vehicles once per frame, from a hook that updates the navigation agents first. Each step
 * eases the signed speed toward what the inputs ask for, turns the yaw and passes a flat motion to
 * Travel. Travel writes the speed really made back into speed_, so the next step accelerates from
 * there.
 */
#include "platform/physics/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/character_mover.h"
#include "platform/physics/nav_agent.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/scene/engine_context.h"
#include "platform/scene/game_time.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/system/log.h"

namespace bh {
namespace {

constexpr float kStill = 0.01f;  // slower than this the vehicle does not turn

bool AllFinite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace

void RegisterDriving() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry::Register<NavAgent>("NavAgent");
    Registry::Register<VehicleController>("VehicleController");
    EngineContext::Wire([] {
        Engine::Get().AddFrameHook(FramePhase::Animation, [] {
            NavAgent::UpdateAll();
            VehicleController::UpdateAll();
        });
    });
}

void VehicleController::UpdateAll() {
    const float dt = Time::DeltaTime();
    if (dt <= 0.0f) return;  // paused
    for (VehicleController* vehicle : Engine::Get().View<VehicleController>())
        if (vehicle->IsActiveAndEnabled()) vehicle->Step(dt);
}

// Zeroing speed_ skips the usual braking. fallSpeed_ is kept, so a vehicle released in mid-air
// goes on falling.
void VehicleController::Release() {
    throttle = 0.0f;
    steer = 0.0f;
    reverse = false;
    speed_ = 0.0f;
}

// Reverse wins over throttle, and a negative limit counts as 0 so it cannot flip the direction.
float VehicleController::WantedSpeed() const {
    if (reverse) return -std::max(reverseSpeed, 0.0f);
    return std::clamp(throttle, 0.0f, 1.0f) * std::max(maxSpeed, 0.0f);
}

void VehicleController::Step(float dt) {
    // Checked before anything is computed, since a NaN would pass through the clamps into speed_
    // and the position and stay there.
    if (!AllFinite({throttle, steer, maxSpeed, reverseSpeed, acceleration, turnRate})) {
        if (!warnedBadValue_)
            Log::Warning("VehicleController on " + Owner()->Path() +
                         " has a value that is not a number; it stands still");
        warnedBadValue_ = true;
        speed_ = 0.0f;
        return;
    }
    const float change = std::max(acceleration, 0.0f) * dt;
    // At acceleration 4 and dt 0.1 the speed changes by at most 0.4, so going from 3 into reverse
    // brakes through 0 first.
    speed_ = std::clamp(WantedSpeed(), speed_ - change, speed_ + change);
    if (std::fabs(speed_) > kStill) {
        const float direction = speed_ > 0.0f ? 1.0f : -1.0f;
        const float turn = std::clamp(steer, -1.0f, 1.0f) * turnRate * dt * direction;
        const glm::vec3 euler = Owner()->EulerAngles();
        Owner()->SetEulerAngles(glm::vec3(euler.x, euler.y + turn, euler.z));
    }
    glm::vec3 forward = Owner()->Forward();
    forward.y = 0.0f;
    const float length = glm::length(forward);
    // Facing straight up or down leaves no flat heading, and dividing by its length would give
    // NaN.
    if (length < 1e-5f) return;
    Travel(forward / length * speed_ * dt, dt);
}

void VehicleController::Travel(const glm::vec3& motion, float dt) {
    CharacterMover* mover = Owner()->Get<CharacterMover>();
    if (!mover || !mover->InWorld()) {
        Owner()->SetPosition(Owner()->Position() + motion);
        return;
    }
    fallSpeed_ += PhysicsWorld::kGravity * dt;
    const glm::vec3 start = Owner()->Position();
    mover->Move(motion + glm::vec3(0.0f, fallSpeed_ * dt, 0.0f));
    // Without this, gravity would add up while driving and the vehicle would plunge from the first
    // ledge.
    if (mover->IsGrounded()) fallSpeed_ = 0.0f;
    // Against a wall the speed is what the vehicle really made, so it does not push on at full
    // speed and leap away when it slides free.
    const glm::vec3 moved = Owner()->Position() - start;
    const float wanted = glm::length(motion);
    if (wanted > 1e-6f) {
        // Only progress along the motion counts: 0.1 made of 0.3 wanted turns speed 3 into 1. The
        // clamp stops a push backward from flipping the sign and a push forward from adding speed.
        const float made = glm::dot(glm::vec3(moved.x, 0.0f, moved.z), motion / wanted);
        speed_ = speed_ * std::clamp(made / wanted, 0.0f, 1.0f);
    }
}

void VehicleController::Bind(ClassBinder<VehicleController>& b) {
    b.Field("throttle", &VehicleController::throttle)
        .Field("steer", &VehicleController::steer)
        .Field("reverse", &VehicleController::reverse)
        .Field("maxSpeed", &VehicleController::maxSpeed)
        .Field("reverseSpeed", &VehicleController::reverseSpeed)
        .Field("acceleration", &VehicleController::acceleration)
        .Field("turnRate", &VehicleController::turnRate)
        .Property<float>(
            "speed", [](const VehicleController& v) { return v.Speed(); },
            [](VehicleController& v, const float& s) { v.SetSpeed(s); })
        .Operation("Release", &VehicleController::Release);
}

}  // namespace bh
