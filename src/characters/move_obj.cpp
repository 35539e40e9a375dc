#include "characters/move_obj.h"

#include <glm/glm.hpp>

#include "engine/physics.h"
#include "engine/scene.h"

namespace bh {
namespace {

constexpr float kSteepestDescent = -0.3f;  // moving down more steeply lands on the object

}  // namespace

void MoveObj::OnMoverHit(const MoverHit& hit) {
    if (!hit.collider || !hit.collider->Owner()) return;
    // A rigid body collides through the colliders on its own object: that is the one to push.
    RigidBody* body = hit.collider->Owner()->Get<RigidBody>();
    if (!body || body->isKinematic) return;
    if (hit.moveDirection.y < kSteepestDescent) return;
    const glm::vec3 push(hit.moveDirection.x, 0.0f, hit.moveDirection.z);
    body->velocity = push * pushPower;
}

void MoveObj::Bind(ClassBinder<MoveObj>& b) {
    b.Field("pushPower", &MoveObj::pushPower);
}

}  // namespace bh
