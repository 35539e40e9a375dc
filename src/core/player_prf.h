#pragma once
// Gives a fresh installation its starting progress: on its first frame it writes a default for
// every progress key the store does not hold yet (one level unlocked, no cash, the first baby
// owned) and logs each default it writes. Keys already there are left alone.

#include "platform/behaviour.h"

namespace bh {

class PlayerPrf : public Behaviour {
  public:
    void OnFirstFrame() override;
};

}  // namespace bh
