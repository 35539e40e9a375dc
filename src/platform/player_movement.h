#pragma once
// The player character's movement controller: it reads the "Horizontal" and "Vertical" axes
// (the on-screen stick, or the keyboard), walks the object's character mover relative to the main
// camera's heading (up on the stick walks away from the camera), turns the character to face where
// it walks, plays its "Walk" and "Idle" clips when its Animation has them, hops when asked, and
// pulls it down with gravity.

#include <glm/glm.hpp>
#include <string>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/registry.h"

namespace bh {

class Animation;
class CharacterMover;
class Image;

class PlayerMovement : public Behaviour {
  public:
    float walkSpeed = 3.0f;    // world units per second with the stick at its rim
    float turnSpeed = 720.0f;  // degrees per second
    float jumpSpeed = 4.0f;    // upward speed at the start of a hop
    float deadZone = 0.1f;     // stick offsets below this do not walk
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::string walkClip = "Walk";
    std::string idleClip = "Idle";
    // The on-screen stick's image: while the game has switched it off, the character stands.
    Ref<Image> controls;

    void OnFrame() override;

    // This character hops at its next frame if it stands on something then.
    void Hop();
    // The jump button: every live character hops.
    static void Jump();

    // The world direction (length 0 .. 1) for a stick input, given the camera's right and forward.
    static glm::vec3 WalkDirection(glm::vec2 input, glm::vec3 cameraRight, glm::vec3 cameraForward);

    static void Bind(ClassBinder<PlayerMovement>& b);

  private:
    bool ControlsOn() const;
    glm::vec2 ReadInput() const;
    void TurnToward(const glm::vec3& direction, float dt);
    void PlayClip(bool moving);

    float fallSpeed_ = 0.0f;
    bool hopRequested_ = false;
    bool warnedNoMover_ = false;
};

// Registers the movement controller (a second call does nothing).
void RegisterPlayerMovement();

}  // namespace bh
