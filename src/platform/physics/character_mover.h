#pragma once
// A character mover walks its object through the house: it is a capsule standing along the
// object's up axis that slides along solid colliders instead of passing through them, steps up
// small ledges, knows whether it stands on something, and tells the object's behaviours what it
// bumped into (OnMoverHit). Long moves are cut into short steps so it never tunnels through a
// thin wall.

#include <glm/glm.hpp>
#include <vector>

#include "collider.h"

namespace bh {

struct MoverHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};   // on the collider's surface
    glm::vec3 normal{0.0f};  // away from the collider, toward the mover
    glm::vec3 moveDirection{0.0f};
    float moveLength = 0.0f;  // how far the mover had gone in this move when it hit
};

// Where a move touched something, as bits of the value Move returns.
enum MoverContact : int { kMoverNone = 0, kMoverSides = 1, kMoverAbove = 2, kMoverBelow = 4 };

class CharacterMover : public Collider {
  public:
    float radius = 0.3f;
    float height = 1.0f;       // end to end, caps included
    float stepOffset = 0.3f;   // ledges up to this high are stepped onto
    float slopeLimit = 45.0f;  // degrees; steeper surfaces are not climbed

    // Moves the object by motion (world units), sliding along what blocks it. Returns the
    // MoverContact bits of what it touched.
    int Move(const glm::vec3& motion);
    // Moves at a horizontal velocity for this frame, with gravity; true when grounded after.
    bool SimpleMove(const glm::vec3& velocity);
    // Whether the capsule, shifted by `offset` and raised by `lift`, could go straight on by
    // `motion` without touching anything solid (loose bodies, which a walk pushes away, left out
    // when asked). Nothing moves and nothing is reported; a character uses it to look for a way
    // round what blocks it.
    bool PathClear(const glm::vec3& offset, const glm::vec3& motion, float lift,
                   bool skipLoose = false);
    // Where a move by `motion`, raised by `lift`, would take the capsule, sliding as Move does
    // (without stepping up): the offset from where it stands. Nothing moves and nothing is
    // reported.
    glm::vec3 ProbeMove(const glm::vec3& motion, float lift);
    bool IsGrounded() const { return grounded_; }
    glm::vec3 Velocity() const { return velocity_; }  // of the last move

    bool IsTriggerVolume() const override { return false; }
    static void Bind(ClassBinder<CharacterMover>& b);

  protected:
    WorldShape MakeShape() const override;
    void SizeKey(glm::vec4* a, glm::vec4* b) const override;

  private:
    struct Walk {  // one Move in progress
        WorldShape capsule;
        glm::vec3 position{0.0f};
        glm::vec3 direction{0.0f};
        float travelled = 0.0f;
        int contacts = kMoverNone;
    };
    struct Blocker {
        Collider* collider;
        WorldShape shape;
        Bounds bounds;
    };

    void CollectBlockers(const Walk& walk, const glm::vec3& motion);
    void StepUpMove(Walk& walk, const glm::vec3& motion);
    void Pass(Walk& walk, const glm::vec3& motion);
    bool DropOnto(Walk& walk, float distance, ShapeContact* landing);
    const Blocker* Penetrated(const WorldShape& capsule, ShapeContact* contact) const;
    void Resolve(Walk& walk, glm::vec3& step);
    void Slide(glm::vec3& step, const glm::vec3& normal) const;
    void Record(const Walk& walk, Collider* collider, const ShapeContact& contact);
    bool GroundBelow(const Walk& walk) const;
    void ReportHits();

    bool grounded_ = false;
    bool reporting_ = false;
    float fallSpeed_ = 0.0f;  // SimpleMove's gravity
    glm::vec3 velocity_{0.0f};
    std::vector<Blocker> blockers_;  // reused by every move
    std::vector<MoverHit> hits_;
};

}  // namespace bh
