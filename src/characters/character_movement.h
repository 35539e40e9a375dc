#pragma once
// A character of the house that walks a fixed route of points on its own, standing for
// pauseDuration seconds of game time at each one. Only the points' horizontal positions count:
// the character keeps its own height and turns gradually toward where it walks.

#include <set>
#include <string>
#include <vector>

#include "engine/physics.h"
#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class CharacterMovement : public Behaviour {
  public:
    std::vector<Ref<SceneObject>> waypoint;
    float patrolSpeed = 3.0f;    // units per second
    bool loop = true;            // start again from point 0 after the last one
    float dampingLook = 6.0f;    // fraction of the remaining turn per second
    float pauseDuration = 0.0f;  // seconds of game time at each point

    void OnFirstFrame() override;
    void OnFrame() override;

    float CurTime() const { return curTime; }
    int CurrentWaypoint() const { return currentWaypoint; }

    static void Bind(ClassBinder<CharacterMovement>& b);

  protected:
    // The route's fields, for this class and the ones built on it.
    template <class T>
    static void BindRoute(ClassBinder<T>& b);

    // Called once as a stop at currentWaypoint begins, before the stop's time is taken.
    virtual void OnStopBegins() {}
    // Plays a clip of the object's animation; a missing animation or clip is reported once.
    void PlayClip(const std::string& clipName);

  private:
    void patrol();
    void Walk(const glm::vec3& offset);
    // Logs line once per key; a route step runs every frame and must not flood the log.
    bool ReportOnce(const std::string& key, const std::string& line);

    float curTime = 0.0f;  // game time the current stop began; 0 while walking
    int currentWaypoint = 0;
    Ref<CharacterMover> character;
    std::set<std::string> reported_;
};

template <class T>
void CharacterMovement::BindRoute(ClassBinder<T>& b) {
    using Self = CharacterMovement;
    b.Field("waypoint", static_cast<std::vector<Ref<SceneObject>> T::*>(&Self::waypoint))
        .Field("patrolSpeed", static_cast<float T::*>(&Self::patrolSpeed))
        .Field("loop", static_cast<bool T::*>(&Self::loop))
        .Field("dampingLook", static_cast<float T::*>(&Self::dampingLook))
        .Field("pauseDuration", static_cast<float T::*>(&Self::pauseDuration))
        .Field("curTime", static_cast<float T::*>(&Self::curTime))
        .Field("currentWaypoint", static_cast<int T::*>(&Self::currentWaypoint))
        .Field("character", static_cast<Ref<CharacterMover> T::*>(&Self::character));
}

}  // namespace bh
