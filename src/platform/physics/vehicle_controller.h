#pragma once
// A vehicle driven by inputs: throttle (0 .. 1) drives it forward up to maxSpeed, reverse backs it
// up to reverseSpeed, steer (-1 .. 1) turns it at turnRate while it moves (backing up turns the
// other way, as a car does). With no input it rolls to a halt. It moves through the character
// mover on its object when it has one, so it slides along walls and stays on the floor.

#include <cmath>
#include <glm/glm.hpp>

#include "../scene/component.h"

namespace bh {

template <class T>
class ClassBinder;

class VehicleController : public Component {
  public:
    float throttle = 0.0f;
    float steer = 0.0f;
    bool reverse = false;
    float maxSpeed = 3.0f;      // world units per second, forward
    float reverseSpeed = 1.5f;  // world units per second, backward
    float acceleration = 4.0f;  // world units per second per second, speeding up and braking
    float turnRate = 90.0f;     // degrees per second at full steer

    // Signed: positive forward, negative backing up.
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = std::isfinite(speed) ? speed : 0.0f; }
    // Inputs back to rest and the vehicle standing (a driver left it).
    void Release();

    // Platform side: one step of dt seconds.
    void Step(float dt);
    static void UpdateAll();

    static void Bind(ClassBinder<VehicleController>& b);

  private:
    float WantedSpeed() const;
    void Travel(const glm::vec3& motion, float dt);

    float speed_ = 0.0f;
    float fallSpeed_ = 0.0f;
    bool warnedBadValue_ = false;
};

// Registers the navigation agent and the vehicle controller and adds the frame hook that moves
// them (after the behaviours' frame, before the late frame, so followers see where they went).
// A second call does nothing.
void RegisterDriving();

}  // namespace bh
