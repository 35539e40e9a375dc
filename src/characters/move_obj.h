#pragma once
// On a character moved by a character mover: a loose physical object the character walks into
// is pushed along the character's horizontal move direction. Coming down onto it pushes nothing.

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

struct MoverHit;

class MoveObj : public Behaviour {
  public:
    float pushPower = 2.0f;  // speed given per unit of horizontal move direction

    void OnMoverHit(const MoverHit& hit) override;

    static void Bind(ClassBinder<MoveObj>& b);
};

}  // namespace bh
