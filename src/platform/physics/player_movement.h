#pragma once
// The player character's movement controller: it reads the "Horizontal" and "Vertical" axes
// (the on-screen stick, or the keyboard), walks the object's character mover relative to the main
// camera's heading (up on the stick walks away from the camera), turns the character to face where
// it walks, plays its "Walk" and "Idle" clips when its Animation has them, hops when asked, and
// pulls it down with gravity.
//
// The camera's heading is taken when the input starts, and again when the input turns by more
// than `relatchAngle`; while the input is held steady the character walks in that taken frame.
// The follow camera swings round behind the character as it walks, so reading the stick against
// the live camera would turn the walk with the camera, and the two would chase each other round
// in circles. Walking head-on into the end of a wall or a small piece of furniture, the character
// steps round it when a short step to one side clears the way.

#include <glm/glm.hpp>
#include <string>

#include "../scene/behaviour.h"
#include "../scene/object.h"
#include "../scene/registry.h"

namespace bh {

class Animation;
class CharacterMover;
class Image;

class PlayerMovement : public Behaviour {
  public:
    float walkSpeed = 3.0f;      // world units per second with the stick at its rim
    float turnSpeed = 720.0f;    // degrees per second
    float jumpSpeed = 4.0f;      // upward speed at the start of a hop
    float deadZone = 0.1f;       // stick offsets below this do not walk
    float relatchAngle = 25.0f;  // degrees the input turns before the camera's heading is taken
                                 // again
    // How far to one side the character looks for a way round what blocks it head-on.
    float stepAroundReach = 0.9f;
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::string walkClip = "Walk";
    std::string idleClip = "Idle";
    // The on-screen stick's image: while the game has switched it off, the character stands.
    Ref<Image> controls;

    void OnFrame() override;
    void OnDisable() override;

    // The walk keys (arrows, WASD) walk the character at this frame; the footsteps follow them as
    // they follow the on-screen stick.
    bool WalkingByKeys() const { return walkingByKeys_; }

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
    glm::vec3 LatchedDirection(glm::vec2 input);
    bool KeysHeld() const;
    void StepAround(CharacterMover& mover, const glm::vec3& walk, const glm::vec3& moved);
    void TurnToward(const glm::vec3& direction, float dt);
    void PlayClip(bool moving);

    bool latched_ = false;             // a camera heading is taken for the held input
    glm::vec2 latchedInput_{0.0f};     // the input's direction when it was taken
    glm::vec3 latchedRight_{1, 0, 0};  // the camera's flat right and forward then
    glm::vec3 latchedForward_{0, 0, 1};
    bool walkingByKeys_ = false;
    float stepSide_ = 1.0f;  // the side of the last step round, tried first the next time
    float fallSpeed_ = 0.0f;
    bool hopRequested_ = false;
    bool warnedNoMover_ = false;
};

// Registers the movement controller (a second call does nothing).
void RegisterPlayerMovement();

}  // namespace bh
