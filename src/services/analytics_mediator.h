#pragma once
// Turns game and advertising moments into named analytics events. It starts the analytics
// client's dependency check on its first frame; callers reach its events only through
// Analytics_Mediator_instance and Call_FireBase.

#include <atomic>
#include <memory>
#include <string>

#include "engine/reflection.h"
#include "engine/scene.h"
#include "services/analytics_type.h"
#include "services/persistent_singleton.h"

namespace bh {

class Analytics_Mediator : public Behaviour {
  public:
    static inline Ref<Analytics_Mediator> Analytics_Mediator_instance;

    // The live mediator, made from the "Ads_Mediator" template when no scene holds one.
    static Analytics_Mediator* Instance();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    void Call_FireBase(Analytics_Type call_this, int Level_ID);
    void InitializeFirebase();

    bool ReadyToUse() const { return check_->ready.load(); }

    // Back to the values of a fresh process (tests that run several games in one process).
    static void RestoreStartValues();

    static void Bind(ClassBinder<Analytics_Mediator>& b);

  private:
    // What a dependency check shares with this object. The check completes on a worker thread,
    // so the flag is an atomic (a plain bool written there and read here would be a data race),
    // and the state is shared so a check that outlives this object writes nowhere harmful. The
    // debug log belongs to the main thread: failures are counted there and written next frame.
    struct DependencyCheck {
        std::atomic<bool> ready{false};  // FireBase_ReadyTo_Use
        std::atomic<int> failures{0};
        std::atomic<int> lastFailedStatus{0};
    };

    static inline bool instantiated = false;
    static inline bool IsPersistent = true;
    static PersistentSingleton<Analytics_Mediator>::Slots SingletonSlots();
    bool destroying = false;
    std::shared_ptr<DependencyCheck> check_ = std::make_shared<DependencyCheck>();

    void LevelStart_Event(int Level_ID);
    void LevelComplete_Event(int Level_ID);
    void LevelFail_Event(int Level_ID);
    void TutorialComplete_Event();
    void Show_Banner_Ad_Event();
    void Show_Interstitial_Ad_Event();
    void Show_Interstitial_Ad_Event_Timer();
    void Show_Rewarded_Video_Ad_Event();
    void Inhouse_Ad_Show_Event();
    void Inhouse_Ad_Clicked_Event();

    void EnsureReady(int n);
    void LogLevelEvent(const std::string& suffix, int Level_ID);
    void LogAdEvent(const std::string& name);
    void ReportFailedChecks();
    static std::string StatusName(int status);
};

}  // namespace bh
