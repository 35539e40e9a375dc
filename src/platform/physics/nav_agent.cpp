/*
 * Walks objects over the floor, one step per frame. UpdateAll steps the enabled agents; Step first
 * turns the object, then works out a speed from the distance left, and hands the motion along the
 * new forward direction to Travel. The turn comes first because both the heading error and the
 * forward direction feed the motion. currentSpeed_ carries over between steps, so speed ramps
 * instead of jumping.
 */
#include "platform/physics/nav_agent.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/character_mover.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_time.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/system/log.h"

namespace bh {
namespace {

constexpr float kArrived = 1e-3f;  // closer than this over the floor counts as there

glm::vec2 Flat(const glm::vec3& v) {
    return glm::vec2(v.x, v.z);
}

bool Finite(float v) {
    return std::isfinite(v);
}

// Brings an angle into -180..180, so a turn takes the short way: from yaw -170 to 170 is 340,
// which becomes -20.
float WrapDegrees(float angle) {
    angle = std::fmod(angle, 360.0f);
    if (angle > 180.0f) angle -= 360.0f;
    if (angle < -180.0f) angle += 360.0f;
    return angle;
}

}  // namespace

float NavAgent::RemainingDistance() const {
    if (!Owner()) return 0.0f;
    return glm::length(Flat(destination) - Flat(Owner()->Position()));
}

void NavAgent::UpdateAll() {
    const float dt = Time::DeltaTime();
    if (dt <= 0.0f) return;  // paused
    for (NavAgent* agent : Engine::Get().View<NavAgent>())
        if (agent->IsActiveAndEnabled()) agent->Step(dt);
}

float NavAgent::TurnTowardDestination(float dt) {
    const glm::vec2 to = Flat(destination) - Flat(Owner()->Position());
    if (glm::length(to) < kArrived) return 0.0f;
    // Flat puts z in y, so this is the yaw from +z toward +x: an offset of (1, 0) gives 90.
    const float wanted = glm::degrees(std::atan2(to.x, to.y));
    const glm::vec3 euler = Owner()->EulerAngles();
    const float error = WrapDegrees(wanted - euler.y);
    // A negative rate counts as zero, since clamp needs -step <= step. At 120 degrees per second
    // and dt 0.02 the step is 2.4, so an error of 90 leaves 87.6.
    const float step = std::max(angularSpeed, 0.0f) * dt;
    const float turn = std::clamp(error, -step, step);
    Owner()->SetEulerAngles(glm::vec3(euler.x, euler.y + turn, euler.z));
    return error - turn;
}

void NavAgent::Step(float dt) {
    if (!Finite(speed) || !Finite(acceleration) || !Finite(angularSpeed) ||
        !Finite(stoppingDistance) || !Finite(destination.x) || !Finite(destination.y) ||
        !Finite(destination.z)) {
        if (!warnedBadValue_)
            Log::Warning("NavAgent on " + Owner()->Path() +
                         " has a value that is not a number; it stands still");
        warnedBadValue_ = true;
        currentSpeed_ = 0.0f;
        velocity_ = glm::vec3(0.0f);
        return;
    }
    const float headingError = TurnTowardDestination(dt);
    // Brake in time to halt at the stopping distance: v^2 = 2 a d.
    const float left = std::max(RemainingDistance() - std::max(stoppingDistance, 0.0f), 0.0f);
    const float rate = std::max(acceleration, 0.0f);
    // With acceleration 8 and 0.25 left the root is 2, which caps a top speed of 3.5.
    const float allowed = std::min(std::max(speed, 0.0f), std::sqrt(2.0f * rate * left));
    const float change = rate * dt;
    currentSpeed_ = std::clamp(allowed, currentSpeed_ - change, currentSpeed_ + change);
    currentSpeed_ = std::max(currentSpeed_, 0.0f);
    if (left <= kArrived) currentSpeed_ = 0.0f;
    // Facing away it turns on the spot rather than circling the destination.
    const float facing = std::max(std::cos(glm::radians(headingError)), 0.0f);
    glm::vec3 forward = Owner()->Forward();
    forward.y = 0.0f;
    const float length = glm::length(forward);
    if (length < 1e-5f) return;
    // The cap at `left` keeps a long frame from overshooting the stopping distance.
    const float distance = std::min(currentSpeed_ * facing * dt, left);
    const glm::vec3 motion = forward / length * distance;
    Travel(motion);
    velocity_ = motion / dt;
}

void NavAgent::Travel(const glm::vec3& motion) {
    // A mover that is not in the world is bypassed, and the position is set directly.
    if (CharacterMover* mover = Owner()->Get<CharacterMover>(); mover && mover->InWorld()) {
        mover->Move(motion);
        return;
    }
    Owner()->SetPosition(Owner()->Position() + motion);
}

void NavAgent::Bind(ClassBinder<NavAgent>& b) {
    b.Field("destination", &NavAgent::destination)
        .Field("speed", &NavAgent::speed)
        .Field("acceleration", &NavAgent::acceleration)
        .Field("angularSpeed", &NavAgent::angularSpeed)
        .Field("stoppingDistance", &NavAgent::stoppingDistance);
}

}  // namespace bh
