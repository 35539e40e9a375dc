#pragma once
// A navigation agent drives its object over the flat floor toward a destination: it turns toward
// it at angularSpeed, speeds up to speed at acceleration, slows down so it halts at
// stoppingDistance, and keeps its height. With a character mover on the object it moves through
// the mover (sliding along walls, never through them); without one it is simply moved (a rigid
// body on it is still pushed out of walls). A disabled
// agent leaves its object alone, so a rigid body with gravity can take over.

#include <glm/glm.hpp>

#include "../scene/component.h"

namespace bh {

template <class T>
class ClassBinder;

class NavAgent : public Component {
  public:
    glm::vec3 destination{0.0f};
    float speed = 3.5f;           // top speed, world units per second
    float acceleration = 8.0f;    // world units per second per second, speeding up and braking
    float angularSpeed = 120.0f;  // degrees per second
    float stoppingDistance = 0.0f;

    void SetDestination(const glm::vec3& target) { destination = target; }
    float CurrentSpeed() const { return currentSpeed_; }
    glm::vec3 Velocity() const { return velocity_; }
    // Distance left to the destination over the floor.
    float RemainingDistance() const;

    // Platform side: one step of dt seconds.
    void Step(float dt);
    // Steps every live agent by the frame's duration.
    static void UpdateAll();

    static void Bind(ClassBinder<NavAgent>& b);

  private:
    float TurnTowardDestination(float dt);  // returns the heading error left, in degrees
    void Travel(const glm::vec3& motion);

    float currentSpeed_ = 0.0f;
    glm::vec3 velocity_{0.0f};
    bool warnedBadValue_ = false;
};

}  // namespace bh
