#pragma once
// The repeating interstitial countdown of a level: every Ads_Timer seconds of game time it shows
// an interstitial when one has loaded, and over the last seconds before that a text counts down.
// The level start starts it and the level's end stops it, both through Instance.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/reflection.h"
#include "engine/scene.h"
#include "engine/timing.h"
#include "engine/ui.h"
#include "services/persistent_singleton.h"

namespace bh {

class Ads_withDelay : public Behaviour {
  public:
    std::optional<SequenceHandle> Ads_Coroutine_Obj;  // empty until the first start
    Ref<Text> _IntructionText;
    int Ads_Timer = 6;
    int t = 0;
    std::string countdownText_;  // reused each second, so the countdown allocates nothing

    static inline Ref<Ads_withDelay> Instance;
    static inline bool instantiated = false;

    void OnCreate() override;
    void OnFirstFrame() override;
    // Leaving the scene a countdown was started in (home, the menus, a restart) stops it: the
    // timed interstitial belongs to one level and never fires in a menu.
    void OnFrame() override;

    void Show_Ad_In_Few_Seconds();
    void Quit_CoRoutine();
    TimedSequence Ads_CoRoutine();

    // Back to the values of a fresh process (tests that run several games in one process).
    static void RestoreStartValues();

    static void Bind(ClassBinder<Ads_withDelay>& b);

  private:
    bool destroying_ = false;  // a copy that arrived with a later scene
    static PersistentSingleton<Ads_withDelay>::Slots SingletonSlots();
    bool counting_ = false;            // a countdown runs and has not been stopped
    std::uint64_t startedInLoad_ = 0;  // the scene load the running countdown belongs to
    void SetInstructionText(const std::string& text);
    void ShowInstructionText(bool show);
};

}  // namespace bh
