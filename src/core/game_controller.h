#pragma once
// The controller of the gameplay scene, on the object named and tagged "GameController". On its
// first frame it starts the chosen level with the chosen baby; every frame after that it runs the
// level loop: the timer, the halting panels and cut-scenes, the HUD controls and the two outcomes
// (time-out and completion). The HUD's buttons call its operations.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/reflection.h"
#include "engine/scene.h"
#include "engine/timing.h"

namespace bh {

class Image;
class ScreenFader;
class Text;

class GameController : public Behaviour {
  public:
    // Testing switch: the level and baby below replace the menu choices.
    bool isTesting = false;
    int TestingLevelID = 1;
    int TestingCharID = 0;

    std::vector<Ref<SceneObject>> BaBies;      // by character id, all inactive in the scene
    std::vector<Ref<SceneObject>> BabyMeshes;  // each baby's clothing mesh, by character id
    Ref<SceneObject> Baby;                     // the chosen baby, set at level start
    Ref<SceneObject> BabyCloth;                // its clothing mesh, set at level start
    Ref<SceneObject> DirectionArrow;           // the main camera's first child, set at level start
    std::shared_ptr<Material> BoyMat;
    Ref<Image> Jump;
    Ref<Image> JoyStick;
    Ref<Image> JoyStickBackGround;
    Ref<SceneObject> Levels;      // children 0..9: the level roots
    Ref<SceneObject> LevelProps;  // children 0..9: the prop groups
    Ref<SceneObject> CurrentLevel;
    Ref<SceneObject> CurrentLevelProp;
    std::vector<Ref<SceneObject>> BabyPositions;  // start pose per level
    std::vector<Ref<SceneObject>> ClotheinHand;   // clothes-in-hand object per character
    Ref<SceneObject> LevelCompleteDialog;
    Ref<SceneObject> LevelFailDialog;
    Ref<SceneObject> ObjectivePanel;
    Ref<SceneObject> PauseScreen;
    Ref<SceneObject> MainCamera;
    Ref<SceneObject> ToiletAnimation;
    Ref<SceneObject> HandWashAnimation;
    Ref<SceneObject> ClothWashAnimation;
    Ref<SceneObject> BathAnimation;
    Ref<SceneObject> RateUsDialog;
    Ref<SceneObject> PauseButton;
    Ref<SceneObject> TimePanel;
    Ref<SceneObject> CashPanel;
    Ref<SceneObject> CoinCounter;
    Ref<SceneObject> ToyCounter;
    Ref<SceneObject> CandyCounter;
    Ref<SceneObject> FlushButton;
    Ref<SceneObject> FlushWater;
    Ref<SceneObject> CutSceneBorder;
    std::shared_ptr<AudioClip> FlushSound;
    std::shared_ptr<AudioClip> BabyCrySound;  // the crying itself plays on the baby's own source
    Ref<Text> TimeText;
    Ref<Text> ObjectiveText;
    Ref<Text> LevelNo;
    Ref<ScreenFader> Fade;
    std::vector<float> TargetTime;  // seconds per level; the loop counts the level's entry down
    std::vector<int> LevelAwardCash;
    std::vector<int> TotalCoins;

    // The controller of the loaded gameplay scene (looked up by name when none is cached).
    static GameController* Instance();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    // Text helpers of the HUD
    static std::string ToDualDigit(int value);
    static std::string ToHourseMinutesSeconds(float seconds);
    // Gender and GenderPronoun of StaticVariables from CharachterId; other ids change nothing.
    static void ChoosePronouns();

    // Control groups
    void WalkingControlsOFF();
    void walkingControlsON();
    void CommonControlsON();
    void CommonControlsOFF();

    // Outcome
    void AwardCash();
    void LevelUnlock();
    TimedSequence LevelFailSub();
    TimedSequence LevelCompleteSub();

    // Widgets
    void OkButton();
    void FlushButtonPressed();
    TimedSequence FlushButtonSub();
    void PauseButtonPressed();
    void ResumeButtonPressed();
    void HomeButtonPause();
    void RestartButtonPause();
    void RateUsDialogLaterPressed();
    void RateUsDialogRateUSPressed();
    void NextLevelButton();
    void HomeButton();
    void Restart();
    void LevelFailRestart();

    // A panel, dialog or cut-scene holds the level (the clock and the walking stop).
    bool Halted() const;

    static void Bind(ClassBinder<GameController>& b);

  private:
    // What AwardCash and LevelUnlock write, without writing it: a finished level commits both at
    // once, so a crash between them cannot leave the cash paid and the next level locked.
    bool CashAwardWrite(std::vector<std::pair<std::string, int>>* writes, int* before);
    void LevelUnlockWrite(std::vector<std::pair<std::string, int>>* writes);
    void AwardCashAndUnlock();
    static inline Ref<GameController> instance;

    bool TablesFitChoices() const;
    bool ChoicesStillFit();
    bool reportedMisfit_ = false;
    void PlaceBaby();
    void ActivateLevel();
    void ShowOpeningObjective();
    void AnnounceLevelStart() const;

    void KeepClothesInHand() const;
    void KeepCrying() const;
    void PostCollectionMessages();
    void PostCollectionMessage(const std::string& text);
    void SetViewDistance() const;
    void HaltLevel();
    void RunLevel();
    void CheckTimeOut();
    void CheckCompletion();
    void SetCameraHearing(bool on) const;
    float& RemainingTime();

    static constexpr const char* kObjectiveDoneSound = "objective_done";
    void ChimeNewObjective();
    bool objectiveWasUp_ = false;
    bool briefed_ = false;       // the opening objective has been dismissed
    bool levelStarted_ = false;  // false when the level could not start (bad choices or tables)
};

}  // namespace bh
