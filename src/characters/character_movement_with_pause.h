#pragma once
// A patrolling character that, as each stop begins, plays an idle clip chosen by the point's
// index (points 0 to 12); at a later point the clip playing goes on.

#include "characters/character_movement.h"

namespace bh {

class CharacterMovementWithPause : public CharacterMovement {
  public:
    // The idle clip for a stop at point `index`; empty when the clip playing goes on.
    static const char* IdleClipFor(int index);

    static void Bind(ClassBinder<CharacterMovementWithPause>& b);

  protected:
    void OnStopBegins() override;
};

}  // namespace bh
