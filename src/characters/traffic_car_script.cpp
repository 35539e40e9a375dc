/*
 * Steers a navigation agent along the children of a route object and can suspend it for a while.
 * The first frame looks up the agent; the frame callback then keeps it aimed at the current point
 * and advances the index on arrival. Suspension works through the agent's enabled flag, which the
 * frame callback checks, so route following halts until the timed sequence switches the agent on
 * again.
 */
#include "characters/traffic_car_script.h"

#include <glm/glm.hpp>

#include "engine/log.h"
#include "engine/physics.h"

namespace bh {

SceneObject* TrafficCarScript::Point(int index) {
    SceneObject* point = targets ? targets->Child(index) : nullptr;
    // OnFrame asks for the point again each frame, so without this flag a broken route would fill
    // the log.
    if (!point && !warnedRoute_) {
        warnedRoute_ = true;
        Log::Warning("TrafficCarScript on " + Owner()->Path() + ": the route " +
                     (targets ? targets->Path() + " has no point " + std::to_string(index)
                              : std::string("(targets) is not set")) +
                     "; the car stays put");
    }
    return point;
}

void TrafficCarScript::OnFirstFrame() {
    mNavMeshAgent = Owner()->Get<NavAgent>();
    if (!mNavMeshAgent) {
        Log::Warning("TrafficCarScript on " + Owner()->Path() + " has no NavAgent to drive it");
        return;
    }
    if (SceneObject* point = Point(i)) mNavMeshAgent->destination = point->Position();
}

void TrafficCarScript::OnFrame() {
    if (!mNavMeshAgent || !mNavMeshAgent->Enabled()) return;
    SceneObject* point = Point(i);
    if (!point) return;
    dist = glm::distance(point->Position(), Owner()->Position());
    // Sent again every frame, so a route point that moves is still followed.
    mNavMeshAgent->destination = point->Position();
    if (dist >= kReachedDistance) return;
    i = i + 1;
    const int count = targets->ChildCount();
    // With 4 points, reaching point 3 makes i 4, which equals the count, so i returns to 0.
    if (i < count) {
        mNavMeshAgent->destination = targets->Child(i)->Position();
    } else if (i == count) {
        Log::Info("NAVIGATION FINISHED. RESET.");
        i = 0;
        mNavMeshAgent->destination = targets->Child(0)->Position();
    }
}

void TrafficCarScript::SetGravity(bool on) const {
    if (RigidBody* body = Owner()->Get<RigidBody>())
        body->useGravity = on;
    else
        Log::Warning("TrafficCarScript on " + Owner()->Path() + " has no RigidBody to fall with");
}

void TrafficCarScript::PoliceCarAgentSuspension() {
    Log::Info("in police car agent suspension");
    SetGravity(true);
    if (mNavMeshAgent) {
        mNavMeshAgent->SetEnabled(false);
        mNavMeshAgent->speed = 0;
        mNavMeshAgent->acceleration = 0;
    }
    StartSequence(Wait());
}

TimedSequence TrafficCarScript::Wait() {
    co_await bh::Wait(kSuspensionSeconds);
    if (mNavMeshAgent) {
        mNavMeshAgent->SetEnabled(true);
        // The values from before the suspension are not kept; speed and acceleration both become
        // 10.
        mNavMeshAgent->speed = kSpeedAfterSuspension;
        mNavMeshAgent->acceleration = kSpeedAfterSuspension;
    }
    SetGravity(false);
}

void TrafficCarScript::Bind(ClassBinder<TrafficCarScript>& b) {
    b.Field("targets", &TrafficCarScript::targets)
        .Field("mNavMeshAgent", &TrafficCarScript::mNavMeshAgent)
        .Field("i", &TrafficCarScript::i)
        .Operation("PoliceCarAgentSuspension", &TrafficCarScript::PoliceCarAgentSuspension)
        .Operation("Wait", &TrafficCarScript::Wait);
}

}  // namespace bh
