#include "platform/physics/player_movement.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "platform/animation/animation.h"
#include "platform/input/input.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_time.h"
#include "platform/system/log.h"
#include "platform/ui/ui_image.h"

namespace bh {
namespace {

constexpr float kClipFade = 0.15f;     // seconds between walk and idle
constexpr float kBlockedShare = 0.3f;  // less of the walk than this made good: blocked head-on
constexpr float kSideStep = 0.1f;      // how finely the sides are searched for a way round
constexpr float kSideShare = 0.6f;  // a side step that makes less than this of its way is blocked
constexpr float kLookAhead = 0.1f;  // beyond the radius, what must be clear past the side step
constexpr float kMinLift = 0.05f;   // the probes float this far at least, off the floor

glm::vec3 Flat(glm::vec3 v) {
    v.y = 0.0f;
    const float length = glm::length(v);
    return length > 1e-4f ? v / length : glm::vec3(0.0f);
}

}  // namespace

void RegisterPlayerMovement() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry::Register<PlayerMovement>("PlayerMovement");
}

glm::vec3 PlayerMovement::WalkDirection(glm::vec2 input, glm::vec3 cameraRight,
                                        glm::vec3 cameraForward) {
    if (glm::length(input) > 1.0f) input = glm::normalize(input);
    glm::vec3 right = Flat(cameraRight);
    glm::vec3 forward = Flat(cameraForward);
    if (right == glm::vec3(0.0f)) right = glm::vec3(1, 0, 0);
    if (forward == glm::vec3(0.0f)) forward = glm::vec3(0, 0, 1);
    return right * input.x + forward * input.y;
}

void PlayerMovement::OnFrame() {
    const float dt = Time::DeltaTime();
    if (dt <= 0.0f) {  // paused: nothing walks
        walkingByKeys_ = false;
        return;
    }
    CharacterMover* mover = Owner()->Get<CharacterMover>();
    if (!mover) {
        if (!warnedNoMover_)
            Log::Warning("PlayerMovement on " + Owner()->Path() + " needs a CharacterMover");
        warnedNoMover_ = true;
        return;
    }
    if (ControlsOn() && Input::GetKeyDown("Space")) hopRequested_ = true;
    glm::vec3 direction(0.0f);
    const glm::vec2 input = ReadInput();
    const bool walking = glm::length(input) > deadZone;
    if (walking) {
        direction = LatchedDirection(input);
        TurnToward(direction, dt);
    } else {
        latched_ = false;
    }
    walkingByKeys_ = walking && KeysHeld();
    if (hopRequested_ && mover->IsGrounded()) fallSpeed_ = jumpSpeed;
    hopRequested_ = false;
    fallSpeed_ += PhysicsWorld::kGravity * dt;
    const glm::vec3 walk = direction * walkSpeed * dt;
    const glm::vec3 before = Owner()->Position();
    const int contacts = mover->Move(walk + glm::vec3(0, fallSpeed_ * dt, 0));
    if (walking && (contacts & kMoverSides)) StepAround(*mover, walk, Owner()->Position() - before);
    if (mover->IsGrounded() && fallSpeed_ < 0.0f) fallSpeed_ = 0.0f;
    if ((contacts & kMoverAbove) && fallSpeed_ > 0.0f) fallSpeed_ = 0.0f;  // bumped its head
    PlayClip(direction != glm::vec3(0.0f));
}

void PlayerMovement::OnDisable() {
    latched_ = false;
    walkingByKeys_ = false;
}

// The camera's heading is taken when the walk starts or the input turns far enough; a small wobble
// of the finger keeps the frame, so a held direction walks a straight line.
glm::vec3 PlayerMovement::LatchedDirection(glm::vec2 input) {
    const glm::vec2 heading = glm::normalize(input);
    const float turnedCos = std::cos(glm::radians(std::clamp(relatchAngle, 0.0f, 180.0f)));
    if (!latched_ || glm::dot(heading, latchedInput_) < turnedCos) {
        const Camera* camera = Camera::Main();
        latchedRight_ = camera ? camera->Owner()->Right() : glm::vec3(1, 0, 0);
        latchedForward_ = camera ? camera->Owner()->Forward() : glm::vec3(0, 0, 1);
        latchedInput_ = heading;
        latched_ = true;
    }
    return WalkDirection(input, latchedRight_, latchedForward_);
}

// Walking head-on into the end of a wall or a small piece of furniture leaves the slide nothing
// to do: the character would stand there until the player turned aside. When a short step to one
// side clears the way ahead, the rest of this frame's walk goes sideways instead; a long wall has
// no such step, and holds the character.
void PlayerMovement::StepAround(CharacterMover& mover, const glm::vec3& walk,
                                const glm::vec3& moved) {
    const glm::vec3 flat(walk.x, 0.0f, walk.z);
    const float wanted = glm::length(flat);
    if (wanted < 1e-6f || stepAroundReach <= 0.0f) return;
    const glm::vec3 ahead = flat / wanted;
    const float progress = glm::dot(glm::vec3(moved.x, 0.0f, moved.z), ahead);
    if (progress > kBlockedShare * wanted) return;
    const glm::vec3 across(-ahead.z, 0.0f, ahead.x);
    const float lift = std::max(mover.stepOffset, kMinLift);  // floor and steps are no obstacle
    const glm::vec3 look = ahead * (mover.radius + kLookAhead);
    if (mover.PathClear(glm::vec3(0.0f), look, lift, true)) return;  // a toy in the way: push it
    bool open[2] = {true, true};  // the way to either side is still free
    for (float reach = kSideStep; reach <= stepAroundReach + 1e-4f; reach += kSideStep) {
        for (int k = 0; k < 2; ++k) {
            const float side = k == 0 ? stepSide_ : -stepSide_;
            if (!open[k]) continue;
            // Sideways as the mover would go, sliding along what it leans on.
            const glm::vec3 offset = mover.ProbeMove(across * (side * reach), lift);
            if (glm::dot(offset, across * side) < kSideShare * reach) {
                open[k] = false;
                continue;
            }
            if (!mover.PathClear(offset, look, lift)) continue;
            stepSide_ = side;
            mover.Move(across * (side * (wanted - std::max(progress, 0.0f))));
            return;
        }
        if (!open[0] && !open[1]) return;
    }
}

bool PlayerMovement::KeysHeld() const {
    const glm::vec2 keys(Input::KeyboardAxis(horizontalAxis), Input::KeyboardAxis(verticalAxis));
    return glm::length(keys) > deadZone;
}

bool PlayerMovement::ControlsOn() const {
    return !controls || controls->Enabled();
}

glm::vec2 PlayerMovement::ReadInput() const {
    if (!ControlsOn()) return glm::vec2(0.0f);
    glm::vec2 input(Input::GetAxis(horizontalAxis), Input::GetAxis(verticalAxis));
    if (!std::isfinite(input.x) || !std::isfinite(input.y)) return glm::vec2(0.0f);
    return input;
}

void PlayerMovement::TurnToward(const glm::vec3& direction, float dt) {
    const float wanted = glm::degrees(std::atan2(direction.x, direction.z));
    const float current = Owner()->EulerAngles().y;
    float delta = std::fmod(wanted - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    const float step = turnSpeed * dt;
    const float yaw = current + std::clamp(delta, -step, step);
    Owner()->SetEulerAngles(glm::vec3(0.0f, yaw, 0.0f));
}

void PlayerMovement::PlayClip(bool moving) {
    Animation* animation = Owner()->GetInChildren<Animation>();
    if (!animation) return;
    const std::string& clip = moving ? walkClip : idleClip;
    if (clip.empty() || !animation->FindClip(clip) || animation->IsPlaying(clip)) return;
    animation->CrossFade(clip, kClipFade);
}

void PlayerMovement::Hop() {
    if (ControlsOn()) hopRequested_ = true;
}

void PlayerMovement::Jump() {
    for (PlayerMovement* movement : Engine::Get().FindLive<PlayerMovement>())
        movement->Hop();
}

void PlayerMovement::Bind(ClassBinder<PlayerMovement>& b) {
    b.Field("walkSpeed", &PlayerMovement::walkSpeed)
        .Field("turnSpeed", &PlayerMovement::turnSpeed)
        .Field("jumpSpeed", &PlayerMovement::jumpSpeed)
        .Field("deadZone", &PlayerMovement::deadZone)
        .Field("relatchAngle", &PlayerMovement::relatchAngle)
        .Field("stepAroundReach", &PlayerMovement::stepAroundReach)
        .Field("horizontalAxis", &PlayerMovement::horizontalAxis)
        .Field("verticalAxis", &PlayerMovement::verticalAxis)
        .Field("walkClip", &PlayerMovement::walkClip)
        .Field("idleClip", &PlayerMovement::idleClip)
        .Field("controls", &PlayerMovement::controls)
        .Operation("Hop", &PlayerMovement::Hop)
        .StaticOperation("Jump", &PlayerMovement::Jump);
}

}  // namespace bh
