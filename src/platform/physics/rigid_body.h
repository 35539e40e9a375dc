#pragma once
// A rigid body moves its object under gravity and forces each physics tick, and is pushed out of
// solid colliders it runs into (its velocity into the surface is cancelled, with a little
// friction). It collides through the colliders on its own object. A kinematic body is moved only
// by code: the physics neither moves it nor applies forces to it, but its colliders still block
// others and still touch trigger volumes.

#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

#include "../scene/component.h"
#include "collider.h"

namespace bh {

template <class T>
class ClassBinder;

enum class ForceMode {
    Force,           // mass-dependent, over the next tick
    Impulse,         // mass-dependent, at once
    VelocityChange,  // at once, whatever the mass
    Acceleration,    // over the next tick, whatever the mass
};

class RigidBody : public Component {
  public:
    float mass = 1.0f;
    bool useGravity = true;
    bool isKinematic = false;
    float drag = 0.0f;                // slows the body by this fraction of its speed per second
    glm::vec3 velocity{0.0f};         // world units per second
    glm::vec3 angularVelocity{0.0f};  // degrees per second about the world axes

    void AddForce(const glm::vec3& force, ForceMode mode);
    // Platform side: one physics step of dt seconds.
    void Integrate(float dt);

    static void Bind(ClassBinder<RigidBody>& b);

  private:
    void Turn(float dt);
    void GatherNearby(float travel);
    void Collide();
    void PushOut(const glm::vec3& normal, float depth);
    float SmallestExtent() const;

    glm::vec3 pendingAcceleration_{0.0f};  // from Force and Acceleration, used at the next step
    // Where the body can get to in this step, and the solid colliders (indices into the
    // world's list) whose boxes reach into it.
    Bounds region_;
    std::vector<std::size_t> nearby_;
};

}  // namespace bh
