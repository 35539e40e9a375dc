#pragma once
// The lock pictures of the level cards: every level up to the highest unlocked one loses its
// lock when the level selection opens; the others keep it.

#include <vector>

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class LevelLockControl : public Behaviour {
  public:
    // Entry i is the lock picture of level i + 1; all are shown when the scene opens.
    std::vector<Ref<SceneObject>> LockImages;

    void OnFirstFrame() override;

    static void Bind(ClassBinder<LevelLockControl>& b);

  private:
    int UnlockedLevels = 1;
};

}  // namespace bh
