/*
 * Runs a countdown that renews itself: each round counts Ads_Timer down in one-second waits, asks
 * the ad mediator for an interstitial if one is available, then begins the next round.
 * Show_Ad_In_Few_Seconds starts a round and Quit_CoRoutine stops it, both working on the handle in
 * Ads_Coroutine_Obj. OnFrame compares the engine's load count with the one saved at the start, so
 * a scene load ends the countdown.
 */
#include "services/ads_with_delay.h"

#include "engine/log.h"
#include "engine/scene.h"
#include "services/ads_mediator.h"
#include "services/ads_type.h"
#include "services/persistent_singleton.h"

namespace bh {

namespace {

using Singleton = PersistentSingleton<Ads_withDelay>;
// Only a copy's leaving is logged: the countdown is never made on demand.
constexpr Singleton::Texts kSingletonTexts{"", "", "",
                                           "Destroying Ads_withDelay Instance, already exists..."};

}  // namespace

void Ads_withDelay::OnCreate() {
    // Every scene carries a countdown so any scene can start first; only the one found first
    // lives on with the process, and the copies that arrive with later scenes remove themselves.
    Singleton::Claim(this, SingletonSlots(), kSingletonTexts, Singleton::Choice::FirstFound);
}

void Ads_withDelay::OnFirstFrame() {
    Singleton::Keep(this, SingletonSlots(), Singleton::Choice::FirstFound);
}

PersistentSingleton<Ads_withDelay>::Slots Ads_withDelay::SingletonSlots() {
    return {Instance, instantiated, true, &Ads_withDelay::destroying_};
}

void Ads_withDelay::Show_Ad_In_Few_Seconds() {
    // A countdown that never waits would restart itself within the same call, forever.
    if (Ads_Timer < 1) {
        Log::Warning("Ads_withDelay on " + Owner()->Path() + ": Ads_Timer " +
                     std::to_string(Ads_Timer) + " is below 1 second; counting 1 second instead");
        Ads_Timer = 1;
    }
    // Stops a countdown that is still running, so a second start replaces it instead of adding
    // another.
    Quit_CoRoutine();
    // The end of a round switches this object off, so it is switched on again before a sequence
    // starts on it.
    Owner()->SetActive(true);
    ShowInstructionText(false);
    startedInLoad_ = Engine::Get().LoadCount();
    counting_ = true;
    Ads_Coroutine_Obj = StartSequence(Ads_CoRoutine());
}

void Ads_withDelay::Quit_CoRoutine() {
    // The handle stays set after a stop, so only calls before the first start return here.
    if (!Ads_Coroutine_Obj) return;
    counting_ = false;
    StopSequence(*Ads_Coroutine_Obj);
    ShowInstructionText(false);
}

void Ads_withDelay::OnFrame() {
    if (counting_ && Engine::Get().LoadCount() != startedInLoad_) Quit_CoRoutine();
}

TimedSequence Ads_withDelay::Ads_CoRoutine() {
    t = Ads_Timer;
    SetInstructionText("Ad will Be display in " + std::to_string(t) + " seconds.");
    // With Ads_Timer at 6, t drops to 5 before the first wait, so the text appears at once and
    // counts 5 to 0 over six waits. With 10, it stays hidden for the first four waits.
    while (t >= 1) {
        t = t - 1;
        if (t <= 5) ShowInstructionText(true);
        countdownText_.assign("Ad will be displayed in ")
            .append(std::to_string(t))
            .append(" seconds.");
        SetInstructionText(countdownText_);
        co_await Wait(1.0);
    }
    Owner()->SetActive(false);
    if (Ads_Mediator::Is_Interstitial_Avalible) {
        Ads_Mediator::Is_Delay_Interstitial_Call = true;
        if (Ads_Mediator* mediator = Ads_Mediator::Instance())
            mediator->Call_AbMob(Ads_Type::Show_Interstitial);
    }
    // Reached whether or not an ad was available, so a round without one just leads to the next.
    Show_Ad_In_Few_Seconds();
}

void Ads_withDelay::SetInstructionText(const std::string& text) {
    if (_IntructionText) _IntructionText->SetText(text);
}

void Ads_withDelay::ShowInstructionText(bool show) {
    if (_IntructionText) _IntructionText->Owner()->SetActive(show);
}

void Ads_withDelay::RestoreStartValues() {
    Instance = nullptr;
    instantiated = false;
}

void Ads_withDelay::Bind(ClassBinder<Ads_withDelay>& b) {
    b.Field("_IntructionText", &Ads_withDelay::_IntructionText)
        .Field("Ads_Timer", &Ads_withDelay::Ads_Timer)
        .Field("t", &Ads_withDelay::t)
        .Static("Instance", &Ads_withDelay::Instance)
        .Static("instantiated", &Ads_withDelay::instantiated)
        .Operation("Show_Ad_In_Few_Seconds", &Ads_withDelay::Show_Ad_In_Few_Seconds)
        .Operation("Quit_CoRoutine", &Ads_withDelay::Quit_CoRoutine)
        .Operation("Ads_CoRoutine", &Ads_withDelay::Ads_CoRoutine);
}

}  // namespace bh
