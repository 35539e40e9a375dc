/*
 * Moves a character along its route, one step a frame. OnFrame picks the current point and patrol
 * either walks toward it or, once near enough, runs the stop there; currentWaypoint and curTime
 * carry the state from one frame to the next. Problems are logged and leave the character
 * standing.
 */
#include "characters/character_movement.h"

#include <algorithm>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/timing.h"

namespace bh {
namespace {

constexpr float kArrival = 0.3f;  // closer than this, horizontally, is at the point

}  // namespace

void CharacterMovement::OnFirstFrame() {
    character = Owner()->Get<CharacterMover>();
    if (!character)
        Log::Warning(ClassName() + " on " + Owner()->Path() +
                     ": no CharacterMover on the object, so the character stands still");
    if (waypoint.empty())
        Log::Warning(ClassName() + " on " + Owner()->Path() +
                     ": the route has no points, so the character stands still");
}

void CharacterMovement::OnFrame() {
    // Once past the last point a route without loop does nothing more, while a looping one spends
    // a single frame going back to point 0.
    if (currentWaypoint < int(waypoint.size()))
        patrol();
    else if (loop)
        currentWaypoint = 0;  // walking resumes on the next frame
}

void CharacterMovement::patrol() {
    const Ref<SceneObject>& point = waypoint[std::size_t(currentWaypoint)];
    if (!point) {
        // The index is part of the key, so each unset point is reported once.
        ReportOnce("point " + std::to_string(currentWaypoint),
                   ClassName() + " on " + Owner()->Path() + ": waypoint " +
                       std::to_string(currentWaypoint) +
                       " is not set, so the character stands still");
        return;
    }
    if (!character) return;  // told on the first frame
    const glm::vec3 position = Owner()->Position();
    glm::vec3 target = point->Position();
    target.y = position.y;  // only the horizontal distance counts
    const glm::vec3 offset = target - position;
    // Walk normalizes this offset, which needs a length above zero; the arrival distance
    // guarantees it.
    if (glm::length(offset) >= kArrival) {
        Walk(offset);
        return;
    }
    // Standing: the character neither moves nor turns, and its clip is left as it is. Both
    // sides are floats so a stop of 0 seconds ends in the frame it begins.
    const float now = float(Time::GameTime());
    // Zero marks that no stop is running, so the hook is called as the stop begins. With a pause
    // of 2, a stop begun at 10 ends on the first frame at 12 or later.
    if (curTime == 0.0f) {
        OnStopBegins();
        curTime = now;
    }
    if (now - curTime >= pauseDuration) {
        curTime = 0.0f;
        ++currentWaypoint;
    }
}

void CharacterMovement::Walk(const glm::vec3& offset) {
    PlayClip("Walk");
    const float dt = Time::DeltaTime();
    const glm::vec3 direction = glm::normalize(offset);
    const glm::quat look = glm::quatLookAtLH(direction, glm::vec3(0.0f, 1.0f, 0.0f));
    // At 60 frames a second and a dampingLook of 6 this is 0.1 of the remaining turn. The clamp
    // keeps a long frame from turning past the target: 0.5 seconds would give 3.
    const float turn = std::clamp(dt * dampingLook, 0.0f, 1.0f);
    Owner()->SetRotation(glm::slerp(Owner()->Rotation(), look, turn));
    // The direction is level, as patrol set both heights equal. Scaling by dt makes the speed
    // independent of the frame rate: 3 units per second is 0.05 in a frame of 1/60.
    character->Move(direction * patrolSpeed * dt);
}

void CharacterMovement::PlayClip(const std::string& clipName) {
    Animation* animation = Owner()->Get<Animation>();
    if (!animation) {
        ReportOnce("animation", ClassName() + " on " + Owner()->Path() +
                                    ": no Animation on the object to play \"" + clipName + "\"");
        return;
    }
    if (!animation->FindClip(clipName)) {
        ReportOnce("clip " + clipName, ClassName() + " on " + Owner()->Path() +
                                           ": the Animation has no clip \"" + clipName + "\"");
        return;
    }
    animation->Play(clipName);
}

bool CharacterMovement::ReportOnce(const std::string& key, const std::string& line) {
    // insert reports whether the key was new, so lookup and recording are one step.
    if (!reported_.insert(key).second) return false;
    Log::Warning(line);
    return true;
}

void CharacterMovement::Bind(ClassBinder<CharacterMovement>& b) {
    BindRoute(b);
}

}  // namespace bh
