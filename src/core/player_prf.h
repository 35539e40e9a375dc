#pragma once
// Gives a fresh installation its starting progress: on its first frame it writes a default for
// every progress key the store does not hold yet (one level unlocked, no cash, the first baby
// owned) and logs each default it writes. Keys already there are left alone.

#include "engine/scene.h"
#include "engine/storage.h"

namespace bh {

class PlayerPrf : public Behaviour {
  public:
    void OnFirstFrame() override;

    // Every progress key with its fresh-installation value, as OnFirstFrame writes them.
    static PersistentStore::Values FirstRunDefaults();
};

}  // namespace bh
