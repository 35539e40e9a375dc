/*
 * Maps each Analytics_Type to an event name and sends it through the analytics client.
 * Call_FireBase is the entry point; the private event methods go through EnsureReady, which asks
 * for a dependency check while none has succeeded. The check's callback runs on a worker thread
 * and leaves its result in the shared check_ state, from which OnFrame logs failures on the main
 * thread.
 */
#include "services/analytics_mediator.h"

#include "engine/log.h"
#include "engine/net.h"
#include "engine/scene.h"
#include "services/house_ad_link.h"
#include "services/persistent_singleton.h"

namespace bh {
namespace {

// The analytics mediator shares the ad mediator's template and object, and its texts.
using Singleton = PersistentSingleton<Analytics_Mediator>;
constexpr Singleton::Texts kSingletonTexts{
    "Ads_Mediator",
    "The default Ads_Mediator template failed to load; creating a bare Ads_Mediator",
    "Problem during the creation of Ads_Mediator_instance",
    "Destroying Analytics_Mediator_instance, already exists..."};
// Level, tutorial and ad events all carry this same fixed pair; the level's number travels in the
// event name instead.
constexpr const char* kChapterParameter = "Chapter_ID_0";
constexpr const char* kChapterValue = "Level_ID";

}  // namespace

Analytics_Mediator* Analytics_Mediator::Instance() {
    return Singleton::Instance(SingletonSlots(), kSingletonTexts);
}

void Analytics_Mediator::OnCreate() {
    // OneLive makes a newcomer leave while another mediator is live, whichever of them was found
    // first.
    Singleton::Claim(this, SingletonSlots(), kSingletonTexts, Singleton::Choice::OneLive);
}

void Analytics_Mediator::OnFirstFrame() {
    // A copy on its way out stops here, so it does not start a dependency check of its own.
    if (!Singleton::Keep(this, SingletonSlots(), Singleton::Choice::OneLive)) return;
    InitializeFirebase();
}

PersistentSingleton<Analytics_Mediator>::Slots Analytics_Mediator::SingletonSlots() {
    return {Analytics_Mediator_instance, instantiated, IsPersistent,
            &Analytics_Mediator::destroying};
}

void Analytics_Mediator::OnFrame() {
    ReportFailedChecks();
}

// Level_ID matters only to the three level events; the other cases ignore it.
void Analytics_Mediator::Call_FireBase(Analytics_Type call_this, int Level_ID) {
    switch (call_this) {
        case Analytics_Type::Initialize_FireBase:
            InitializeFirebase();
            break;
        case Analytics_Type::Level_Start_Event:
            LevelStart_Event(Level_ID);
            break;
        case Analytics_Type::Level_Complete_Event:
            LevelComplete_Event(Level_ID);
            break;
        case Analytics_Type::Level_Fail_Event:
            LevelFail_Event(Level_ID);
            break;
        case Analytics_Type::Tutorial_Completed_Event:
            TutorialComplete_Event();
            break;
        case Analytics_Type::Show_Banner_Event:
            Show_Banner_Ad_Event();
            break;
        case Analytics_Type::Show_Interstitial_Event:
            Show_Interstitial_Ad_Event();
            break;
        case Analytics_Type::Show_Interstitial_Event_At_timer:
            Show_Interstitial_Ad_Event_Timer();
            break;
        case Analytics_Type::Show_RewardedVideo_Event:
            Show_Rewarded_Video_Ad_Event();
            break;
        case Analytics_Type::InHouse_Ad_Shown:
            Inhouse_Ad_Show_Event();
            break;
        case Analytics_Type::InHouse_Ad_Clicked:
            Inhouse_Ad_Clicked_Event();
            break;
    }
    // Any other value asks for nothing.
}

void Analytics_Mediator::InitializeFirebase() {
    // The callback captures this shared pointer by value and not `this`, so the state stays alive
    // until the check has answered, even if the mediator is destroyed first.
    std::shared_ptr<DependencyCheck> check = check_;
    AnalyticsQueue::Get().CheckDependencies([check](int status) {
        // On the client's worker thread: only atomics are touched here.
        if (status == 0) {
            check->ready.store(true);
            return;
        }
        // The status is stored before the count goes up, so a frame that sees the failure also
        // finds a status to report.
        check->lastFailedStatus.store(status);
        check->failures.fetch_add(1);
    });
}

void Analytics_Mediator::ReportFailedChecks() {
    // Reading and zeroing happen in one atomic step, so a failure that arrives meanwhile is kept
    // for the next frame. Two failures within one frame give two lines, both naming the latest
    // status.
    int failed = check_->failures.exchange(0);
    for (int i = 0; i < failed; ++i)
        Log::Error("Could not resolve all Firebase dependencies: " +
                   StatusName(check_->lastFailedStatus.load()));
}

std::string Analytics_Mediator::StatusName(int status) {
    switch (status) {
        case 0:
            return "Available";
        case 1:
            return "UnavailableQueue";
        default:
            // A status without a name keeps its number, so 7 becomes "UnavailableStatus7".
            return "UnavailableStatus" + std::to_string(status);
    }
}

void Analytics_Mediator::EnsureReady(int n) {
    // This does not wait for the answer: the caller logs its event right after, and later events
    // ask for a check again until one has succeeded.
    if (!check_->ready.load()) Call_FireBase(Analytics_Type::Initialize_FireBase, n);
}

void Analytics_Mediator::LogLevelEvent(const std::string& suffix, int Level_ID) {
    EnsureReady(Level_ID);
    // Level 3 with the suffix "_Start" gives the event name "Level_3_Start", so each level has
    // event names of its own.
    AnalyticsClient::Get().LogEvent("Level_" + std::to_string(Level_ID) + suffix, kChapterParameter,
                                    kChapterValue);
}

void Analytics_Mediator::LogAdEvent(const std::string& name) {
    EnsureReady(0);
    AnalyticsClient::Get().LogEvent(name, kChapterParameter, kChapterValue);
}

void Analytics_Mediator::LevelStart_Event(int Level_ID) {
    LogLevelEvent("_Start", Level_ID);
}
void Analytics_Mediator::LevelComplete_Event(int Level_ID) {
    LogLevelEvent("_Completed", Level_ID);
}
void Analytics_Mediator::LevelFail_Event(int Level_ID) {
    LogLevelEvent("_Failed", Level_ID);
}
void Analytics_Mediator::TutorialComplete_Event() {
    LogAdEvent("Tutorial_Completed");
}
void Analytics_Mediator::Show_Banner_Ad_Event() {
    LogAdEvent("Show_Banner");
}
void Analytics_Mediator::Show_Interstitial_Ad_Event() {
    LogAdEvent("Show_Interstitial");
}
// Has a separate name so that interstitials shown by the timer can be told apart from the others.
void Analytics_Mediator::Show_Interstitial_Ad_Event_Timer() {
    LogAdEvent("Show_Interstitial_TimeBased");
}
void Analytics_Mediator::Show_Rewarded_Video_Ad_Event() {
    LogAdEvent("Show_Rewarded_Video");
}

void Analytics_Mediator::Inhouse_Ad_Show_Event() {
    EnsureReady(0);
    // The house-ad events do not use the shared parameter pair; they send their own parameter name
    // with the number 0.
    AnalyticsClient::Get().LogEvent("InHouse_Ad_Shown", "Inhouse_ad_shown", 0);
}

void Analytics_Mediator::Inhouse_Ad_Clicked_Event() {
    EnsureReady(0);
    // The parameter's name is the clicked app's id, so without a held house ad there is nothing
    // to name the event's parameter after.
    std::optional<std::string> id = HouseAdLink::HeldAdId();
    if (!id) {
        Log::Error("InHouse_Ad_Clicked was not sent: the house-ad catalogue holds no ad");
        return;
    }
    AnalyticsClient::Get().LogEvent("InHouse_Ad_Clicked", *id, 0);
}

// Resets only the static state; the readiness flag lives in each object's check_ and is not
// touched.
void Analytics_Mediator::RestoreStartValues() {
    Analytics_Mediator_instance = nullptr;
    instantiated = false;
    IsPersistent = true;
}

void Analytics_Mediator::Bind(ClassBinder<Analytics_Mediator>& b) {
    // FireBase_ReadyTo_Use is bound as a property because the flag is an atomic inside check_, so
    // reads and writes have to go through load and store.
    b.Static("Analytics_Mediator_instance", &Analytics_Mediator::Analytics_Mediator_instance)
        .Static("instantiated", &Analytics_Mediator::instantiated)
        .Static("IsPersistent", &Analytics_Mediator::IsPersistent)
        .Field("destroying", &Analytics_Mediator::destroying)
        .Property<bool>(
            "FireBase_ReadyTo_Use", [](const Analytics_Mediator& m) { return m.ReadyToUse(); },
            [](Analytics_Mediator& m, const bool& v) { m.check_->ready.store(v); })
        .Operation("Call_FireBase", &Analytics_Mediator::Call_FireBase)
        .Operation("InitializeFirebase", &Analytics_Mediator::InitializeFirebase);
}

}  // namespace bh
