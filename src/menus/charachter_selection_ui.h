#pragma once
// The character selection: browse the ten babies one at a time, buy a locked one with cash, and
// go on to the level selection with the one on screen.

#include <vector>

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class PriceChange;

class CharachterSelectionUI : public Behaviour {
  public:
    static constexpr int kCharacterCount = 10;

    Ref<SceneObject> Next;
    Ref<SceneObject> Previous;
    std::vector<Ref<SceneObject>> Charachters;  // entry i: the model of character i
    Ref<SceneObject> CharcterLockedInst;
    Ref<SceneObject> Lock;
    Ref<SceneObject> PriceTag;
    Ref<SceneObject> UnlockButton;
    Ref<SceneObject> NotEnoughCashInst;
    Ref<SceneObject> PlayButton;
    Ref<SceneObject> PauseButton;
    Ref<SceneObject> UpperWatchVideoButton;
    Ref<SceneObject> Loading;

    void OnFirstFrame() override;

    void NextButtonPressed();
    void PreviousButtonPressed();
    void PlayButtonPressed();
    void OkButtonCharLockedInstPressed();
    void BackButtonPressed();
    void BuyButtonPressed();
    void NotEnoughCashInstOkPressed();
    // Shows the lock badge, price tag and buy button exactly when the character is not owned.
    void UnlockClearButtons();

    static void Bind(ClassBinder<CharachterSelectionUI>& b);

  private:
    static bool IsOwned(int character);
    static std::string OwnershipKey(int character);
    bool CanMove(int step) const;
    void ShowModel(int character, bool shown);
    PriceChange* Prices() const;
    bool UpdatePrice() const;
    void ShowCashDialog(bool shown);

    int counter = 0;
};

}  // namespace bh
