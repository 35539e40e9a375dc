#pragma once
// A computer-driven car going round a closed route with its navigation agent: it heads for one
// route point at a time and, within 2 units of it, moves on to the next, starting over after the
// last. A police car can be knocked out of action for 2 seconds of game time: its agent stops and
// it falls under gravity, then it drives on at speed 10.

#include "engine/reflection.h"
#include "engine/scene.h"
#include "engine/timing.h"

namespace bh {

class NavAgent;

class TrafficCarScript : public Behaviour {
  public:
    static constexpr float kReachedDistance = 2.0f;
    static constexpr double kSuspensionSeconds = 2.0;
    static constexpr float kSpeedAfterSuspension = 10.0f;

    Ref<SceneObject> targets;     // the route; its children in order are the route points
    Ref<NavAgent> mNavMeshAgent;  // replaced on the first frame by the agent on this object
    int i = 0;                    // the route point the car heads for

    void OnFirstFrame() override;
    void OnFrame() override;

    void PoliceCarAgentSuspension();
    TimedSequence Wait();

    static void Bind(ClassBinder<TrafficCarScript>& b);

  private:
    // Route point i, or nullptr (with one warning) when the route has no such point.
    SceneObject* Point(int index);
    void SetGravity(bool on) const;

    float dist = 0.0f;
    bool warnedRoute_ = false;
};

}  // namespace bh
