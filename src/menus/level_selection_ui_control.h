#pragma once
// The level selection's Play and Back buttons and the dialog that asks the player to complete
// the previous level first.

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class LevelSelectionUIControl : public Behaviour {
  public:
    Ref<SceneObject> LoadingScreen;
    Ref<SceneObject> CompletePreviousLevelToUnlockInst;
    Ref<SceneObject> BackButton;
    Ref<SceneObject> WatchVideoButton;
    Ref<SceneObject> PlayButton;

    void OnFirstFrame() override;

    void PlayButtonPressed();
    void CompletePreviousLevelInstOKPressed();
    void BackButtonPressed();

    static void Bind(ClassBinder<LevelSelectionUIControl>& b);

  private:
    void ShowButtons(bool shown);
};

}  // namespace bh
