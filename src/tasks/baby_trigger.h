#pragma once
// The baby's contacts with the tagged volumes of the house: room presence, the four care tasks,
// pick-ups, the level's key object and the finish point. Each care task, the key object and the
// coin pick-up play as a timed sequence on this behaviour, so a sequence stops with the baby.

#include <memory>
#include <string>

#include "engine/reflection.h"
#include "engine/scene.h"
#include "engine/timing.h"

namespace bh {

class Collider;
class GameController;

class BabyTrigger : public Behaviour {
  public:
    Ref<SceneObject> PlusFivePopOver;
    Ref<SceneObject> FlushButton;
    Ref<SceneObject> ToiletUseAnimation;
    Ref<SceneObject> HandWashAnimation;
    Ref<SceneObject> ClotheWashAnimation;
    Ref<SceneObject> BathAnimation;
    Ref<SceneObject> TapWater;
    std::shared_ptr<AudioClip> PickUpSound;
    std::shared_ptr<AudioClip> WinAudioClip;

    void OnFirstFrame() override;
    void OnTriggerEnter(const Collider& other) override;
    void OnTriggerStay(const Collider& other) override;
    void OnTriggerExit(const Collider& other) override;

    // The task sequences, each a new one per call
    TimedSequence ToiletUseSub();
    TimedSequence HandWashSub();
    TimedSequence ClotheWashSub();
    TimedSequence TakeBathSub();
    TimedSequence CoinPick();
    TimedSequence ToyPickSub();

    static void Bind(ClassBinder<BabyTrigger>& b);

  private:
    void EnterTaskSpot(SceneObject* spot, TimedSequence sequence, bool resetsAnimOver);
    void PickUp(SceneObject* pickUp, bool last);
    void RevealNextPickUp();
    void PickKeyObject(SceneObject* keyObject);
    void ReachFinish(SceneObject* finish);
    static void SetRoomFlag(const std::string& tag, bool inside);

    // Null-safe helpers: a scene that lacks a piece gets a warning line, and the level goes on.
    bool HasController(const char* use);
    void PlayOnController(const std::shared_ptr<AudioClip>& clip);
    void Fade(int direction);
    void ShowBabyPart(int index, bool shown);
    void SetObjective(const std::string& text);
    void ShowObjectivePanel();
    void PutOnNewClothes();
    float RemainingTime();

    Ref<GameController> main;
    int i = 0;
    Ref<SceneObject> Checkpoints;
};

}  // namespace bh
