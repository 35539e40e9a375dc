#pragma once
// The ten level buttons of the level selection: each records its level and, when that level is
// unlocked, starts it at once behind the loading overlay.

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class LevelSelectionUI : public Behaviour {
  public:
    Ref<SceneObject> LoadingScreen;

    void Level1() { LevelButton(1); }
    void Level2() { LevelButton(2); }
    void Level3() { LevelButton(3); }
    void Level4() { LevelButton(4); }
    void Level5() { LevelButton(5); }
    void Level6() { LevelButton(6); }
    void Level7() { LevelButton(7); }
    void Level8() { LevelButton(8); }
    void Level9() { LevelButton(9); }
    void Level10() { LevelButton(10); }

    static void Bind(ClassBinder<LevelSelectionUI>& b);

  private:
    // A locked level's button only records the level: no dialog, no sound, no load.
    void LevelButton(int level);
};

}  // namespace bh
