/*
 * Drives the game's banner, interstitial and rewarded ads from one persistent mediator, together
 * with the no-internet, reward and rating panels. Start-up picks the unit ids, requests the ads
 * and checks the connection. Each request builds a new ad object whose events come back to the
 * Handle methods, and these update flags, panels, analytics and the testing module. Requests made
 * offline are marked in offlineRequests_ and repeated by OnFrame or Check_Internet once the
 * network is back. The ids must be set before any request, since an ad object takes its id when it
 * is built.
 */
#include "services/ads_mediator.h"

#include <iomanip>
#include <sstream>

#include "engine/ads.h"
#include "engine/animation.h"
#include "engine/device.h"
#include "engine/log.h"
#include "engine/net.h"
#include "engine/scene.h"
#include "engine/storage.h"
#include "engine/timing.h"
#include "services/ads_testing_module.h"
#include "services/analytics_mediator.h"
#include "services/house_ad_link.h"
#include "services/persistent_singleton.h"
#include "services/reward_payer.h"

namespace bh {
namespace {

using Singleton = PersistentSingleton<Ads_Mediator>;
constexpr Singleton::Texts kSingletonTexts{
    "Ads_Mediator",
    "The default Ads_Mediator template failed to load; creating a bare Ads_Mediator",
    "Problem during the creation of Ads_Mediator_instance",
    "Destroying Ads_Mediator_instance, already exists..."};
// Delay between showing an interstitial and the timed request for the next one. Closing the ad
// asks for one as well.
constexpr float kReRequestAfterShowSeconds = 5.0f;
// How often a mediator with ads asked for offline looks whether the device is back online.
constexpr double kReachabilityLookSeconds = 1.0;

// A number as the network's event hands it over, in its shortest decimal form ("10", "2.5").
std::string DecimalText(double value) {
    // Fifteen significant digits keep 0.1 as "0.1"; seventeen would print 0.10000000000000001.
    std::ostringstream out;
    out << std::setprecision(15) << value;
    return out.str();
}

}  // namespace

// ---- Persistent singleton -------------------------------------------------------------------

Ads_Mediator* Ads_Mediator::Instance() {
    return Singleton::Instance(SingletonSlots(), kSingletonTexts);
}

// Creation only claims the singleton's place. Ads start in OnFirstFrame, after Keep has confirmed
// that this copy stays.
void Ads_Mediator::OnCreate() {
    Singleton::Claim(this, SingletonSlots(), kSingletonTexts, Singleton::Choice::OneLive);
}

void Ads_Mediator::OnFirstFrame() {
    // A copy on its way out starts nothing.
    if (!Singleton::Keep(this, SingletonSlots(), Singleton::Choice::OneLive)) return;
    Ads_Startup();
}

// The one place that names the singleton's state, so that Instance, OnCreate and OnFirstFrame work
// on the same statics and the same destroying flag.
PersistentSingleton<Ads_Mediator>::Slots Ads_Mediator::SingletonSlots() {
    return {Ads_Mediator_instance, instantiated, IsPersistent, &Ads_Mediator::destroying};
}

// Does nothing until a request has been marked as made offline. The repeat clears the marks, so
// the looking stops by itself once the device is back online.
void Ads_Mediator::OnFrame() {
    if (destroying || !offlineRequests_.Any()) return;
    // Unscaled: the game may stand still behind the no-internet panel meanwhile.
    const double now = Time::UnscaledTime();
    if (now < nextReachabilityLook_) return;
    // Set before the look and counted from now, so a long frame is followed by one look and not by
    // a burst of missed ones.
    nextReachabilityLook_ = now + kReachabilityLookSeconds;
    if (!Offline()) RequestAgainWhatFailedOffline();
}

// ---- Start-up and dispatch --------------------------------------------------------------------

void Ads_Mediator::Ads_Startup() {
    // Copies the chosen ids into the adUnitId fields that the requests read. Changing IsTestIds
    // later has no effect until this runs again, and ads already built keep the id they were
    // given.
    if (IsTestIds) {
        adUnitId_Interstitial = AdNetworkClient::kTestInterstitialId;
        adUnitId_Banner = AdNetworkClient::kTestBannerId;
        adUnitId_Rewarded_Video = AdNetworkClient::kTestRewardedId;
    } else {
        adUnitId_Interstitial = interstitial_id_AND;
        adUnitId_Banner = banner_id_AND;
        adUnitId_Rewarded_Video = rewarded_video_id_AND;
    }
    Ads_Initializer();
    RequestInterstitial();
    Request_Rewarded_Video();
    // isBannerRequested is the setting that asks for a banner at start-up. Is_Banner_Requested,
    // spelled almost alike, is the state raised once a banner has loaded.
    if (isBannerRequested) RequestBanner();
    // Comes last because it may run start-up a second time; OnceOnly limits that to one repeat.
    Check_Internet();
}

// Lets a caller reach the ad actions by enum value through one bound operation. The bool that
// Show_Rewarded_Video returns is dropped on this route.
void Ads_Mediator::Call_AbMob(Ads_Type call_this) {
    switch (call_this) {
        case Ads_Type::Initialze_AdMob:
            Ads_Initializer();
            break;
        case Ads_Type::Request_Banner:
            RequestBanner();
            break;
        case Ads_Type::Show_Banner:
            ShowBannerAd();
            break;
        case Ads_Type::Hide_Banner:
            HideBannerAd();
            break;
        case Ads_Type::Stop_Banner:
            StopBannerAd();
            break;
        case Ads_Type::Request_Interstitial:
            RequestInterstitial();
            break;
        case Ads_Type::Show_Interstitial:
            Show_Interstitial();
            break;
        case Ads_Type::Request_R_Ad:
            Request_Rewarded_Video();
            break;
        case Ads_Type::Show_R_Ad:
            Show_Rewarded_Video();
            break;
    }
    // Any other value asks for nothing.
}

// Reached from start-up and again before every interstitial and rewarded request, so the client's
// Initialize has to accept repeated calls.
void Ads_Mediator::Ads_Initializer() {
    AdNetworkClient::Initialize(app_id_AND);
}

// ---- Banner -----------------------------------------------------------------------------------

void Ads_Mediator::RequestBanner() {
    // The flag goes up when a banner loads, not when it is requested. After a failed load a new
    // request therefore goes through, while a loaded banner blocks requests until StopBannerAd.
    if (Is_Banner_Requested) return;
    bannerView = std::make_shared<BannerView>(adUnitId_Banner, AdSize::Banner, BannerPosition);
    // The handlers hold a Ref and test it before each call, because an ad event can arrive when
    // the mediator is no longer there; a raw this could not be tested.
    Ref<Ads_Mediator> self(this);
    bannerView->OnAdLoaded += [self] {
        if (self) self->HandleOn_Banner_Loaded();
    };
    bannerView->OnAdFailedToLoad += [self](const AdErrorArgs& args) {
        if (self) self->HandleOn_Banner_FailedToLoad(args);
    };
    bannerView->OnAdOpening += [self] {
        if (self) self->HandleOn_Banner_Opened();
    };
    bannerView->OnAdClosed += [self] {
        if (self) self->HandleOn_Banner_Closed();
    };
    bannerView->OnAdLeavingApplication += [self] {
        if (self) self->HandleOn_Banner_LeavingApplication();
    };
    bannerView->LoadAd(AdRequest{});
    // Assigned rather than only raised, so a request made online also clears a mark left by an
    // earlier offline one.
    offlineRequests_.banner = Offline();
    ReportBannerStatus(false);
}

void Ads_Mediator::ShowBannerAd() {
    if (bannerView) bannerView->Show();
}

void Ads_Mediator::HideBannerAd() {
    if (bannerView) bannerView->Hide();
}

void Ads_Mediator::StopBannerAd() {
    if (!bannerView) return;
    bannerView->Destroy();  // the handle stays until the next request replaces it
    // Without this, RequestBanner would return at its first line and no new banner could follow.
    Is_Banner_Requested = false;
    ReportBannerStatus(false);
}

// ---- Interstitial -----------------------------------------------------------------------------

void Ads_Mediator::RequestInterstitial() {
    // Initialisation comes before the check below, so it is repeated even when the request itself
    // is turned down.
    Call_AbMob(Ads_Type::Initialze_AdMob);
    if (Is_Interstitial_Requested) return;
    Log::Info("Interstitial Initialized successfuly");
    interstitial = std::make_shared<InterstitialAd>(adUnitId_Interstitial);
    Ref<Ads_Mediator> self(this);
    interstitial->OnAdLoaded += [self] {
        if (self) self->HandleOn_Interstitial_AdLoaded();
    };
    interstitial->OnAdFailedToLoad += [self](const AdErrorArgs& args) {
        if (self) self->HandleOn_Interstitial_AdFailedToLoad(args);
    };
    interstitial->OnAdOpening += [self] {
        if (self) self->HandleOn_Interstitial_AdOpened();
    };
    interstitial->OnAdClosed += [self] {
        if (self) self->HandleOn_Interstitial_AdClosed();
    };
    interstitial->OnAdLeavingApplication += [self] {
        if (self) self->HandleOn_Interstitial_AdLeavingApplication();
    };
    interstitial->LoadAd(AdRequest{});
    offlineRequests_.interstitial = Offline();
    // The new ad has not loaded yet; HandleOn_Interstitial_AdLoaded raises the flag again.
    Is_Interstitial_Avalible = false;
    ReportInterstitialStatus(false);
}

void Ads_Mediator::Show_Interstitial() {
    // An ad that is not ready is requested, not queued: nothing appears when it loads later, and
    // the caller has to ask again.
    if (!interstitial || !interstitial->IsLoaded()) {
        Call_AbMob(Ads_Type::Request_Interstitial);
        Log::Error("Interstitial Not Ready");
        return;
    }
    Log::Error("Interstitial Show");
    interstitial->Show();
    // The ad just shown is used up, so the next one is asked for on a timer without waiting for a
    // close event.
    InvokeLater(kReRequestAfterShowSeconds, [this] { RequestInterstitial(); });
    Is_Interstitial_Requested = false;
}

// ---- Rewarded video ---------------------------------------------------------------------------

void Ads_Mediator::Request_Rewarded_Video() {
    // No flag guards this request, unlike the banner's: each call puts a new object in rewardedAd,
    // even if the current one is loaded.
    Call_AbMob(Ads_Type::Initialze_AdMob);
    rewardedAd = std::make_shared<RewardedAd>(adUnitId_Rewarded_Video);
    Ref<Ads_Mediator> self(this);
    rewardedAd->OnAdLoaded += [self] {
        if (self) self->HandleRewardedAdLoaded();
    };
    rewardedAd->OnAdFailedToLoad += [self](const AdErrorArgs& args) {
        if (self) self->HandleRewardedAdFailedToLoad(args);
    };
    rewardedAd->OnAdOpening += [self] {
        if (self) self->HandleRewardedAdOpening();
    };
    rewardedAd->OnAdFailedToShow += [self](const AdErrorArgs& args) {
        if (self) self->HandleRewardedAdFailedToShow(args);
    };
    rewardedAd->OnUserEarnedReward += [self](const Reward& reward) {
        if (self) self->HandleUserEarnedReward(reward);
    };
    rewardedAd->OnAdClosed += [self] {
        if (self) self->HandleRewardedAdClosed();
    };
    rewardedAd->LoadAd(AdRequest{});
    // Marks the request for a repeat if there is no network now; OnFrame and Check_Internet act on
    // the mark.
    offlineRequests_.rewarded = Offline();
    ReportRewardedStatus(false);
    Log::Info("Rewarded_Video Initialized");
}

bool Ads_Mediator::Show_Rewarded_Video() {
    if (!rewardedAd) {
        Log::Info("Ad = null");
    } else {
        Log::Info("R_V_1");
        // An ad that is not loaded is only logged. No request is made here, unlike in
        // Show_Interstitial.
        if (rewardedAd->IsLoaded()) {
            rewardedAd->Show();
            Log::Info("R_V_11");
        } else {
            Log::Info("Ad_Not_Loaded");
        }
    }
    return Rewarded_Ad_Avalible;
}

// ---- Connectivity and the warning line ----------------------------------------------------------

bool Ads_Mediator::Check_Internet() {
    // A set flag lets exactly one call through without looking at the network; time scale, panel
    // and Is_Internet_Avalible stay as they were. The check at the end of start-up uses it up if
    // nothing has called earlier.
    if (OneTime_Skip) {
        OneTime_Skip = false;
        return true;
    }
    if (Offline()) {
        // Stops scaled time, which is why OnFrame measures its wait in unscaled time.
        Time::SetScale(0.0f);
        Log::Error("Check internet connection!");
        // Off and then on, so a panel that is already open is opened anew, for instance after a
        // failed try again.
        SetActive(Internet_Connection_Panel, false);
        SetActive(Internet_Connection_Panel, true);
        Is_Internet_Avalible = false;
        return false;
    }
    Log::Info("Internet connection Avalible!");
    SetActive(Internet_Connection_Panel, false);
    Is_Internet_Avalible = true;
    Time::SetScale(1.0f);
    // Start-up is repeated only if the house ad link exists, its catalogue is not loaded and no
    // repeat has happened yet. Every other online check ends in this branch.
    if (!HouseAdLink::Instance() || HouseAdLink::IsLoaded() || OnceOnly) {
        // The bundled catalogue counts as loaded offline, so start-up may not run again: what
        // was asked for offline is asked for once more here, or no ad would come back.
        RequestAgainWhatFailedOffline();
        return true;
    }
    // Must be set before Ads_Startup, which calls Check_Internet again. That inner call then takes
    // the branch above and returns; otherwise the two could go on calling each other.
    OnceOnly = true;
    offlineRequests_ = OfflineRequests{};  // start-up asks for all of them again
    HouseAdLink::DownloadCatalogue();
    Ads_Startup();
    return true;
}

bool Ads_Mediator::Offline() {
    return Network::InternetReachability() == Reachability::NotReachable;
}

void Ads_Mediator::RequestAgainWhatFailedOffline() {
    if (!offlineRequests_.Any()) return;
    // Copied and cleared before the requests, because each request writes its own mark. Clearing
    // afterwards would wipe the mark of one that found the network gone again.
    const OfflineRequests again = offlineRequests_;
    offlineRequests_ = OfflineRequests{};
    Log::Info("Back online: requesting the ads asked for while offline again");
    if (again.interstitial) RequestInterstitial();
    if (again.rewarded) Request_Rewarded_Video();
    if (again.banner) RequestBanner();
}

// The message is kept in lastWarning_ even when the scene has no text to show it in.
void Ads_Mediator::Diaplay_Warning(std::string _Msg) {
    lastWarning_ = _Msg;
    if (!Warning_text) return;
    Warning_text->Owner()->SetActive(true);
    Warning_text->SetText(_Msg);
}

// ---- Event handlers ---------------------------------------------------------------------------

void Ads_Mediator::HandleOn_Banner_Loaded() {
    Log::Info("HandleAdLoaded event received");
    // From here RequestBanner does nothing until StopBannerAd lowers the flag.
    Is_Banner_Requested = true;
    ReportBannerStatus(true);
}

void Ads_Mediator::HandleOn_Banner_FailedToLoad(const AdErrorArgs& args) {
    Log::Info("HandleFailedToReceiveAd event received with message: " + args.Message);
    ReportBannerStatus(false);
    Diaplay_Warning("Banner_Failed_To_Load");
}

void Ads_Mediator::HandleOn_Banner_Opened() {
    Log::Info("HandleAdOpened event received");
    SendAnalytics(Analytics_Type::Show_Banner_Event);
}

void Ads_Mediator::HandleOn_Banner_Closed() {
    Log::Info("HandleAdClosed event received");
}

void Ads_Mediator::HandleOn_Banner_LeavingApplication() {
    Log::Info("HandleAdLeavingApplication event received");
}

void Ads_Mediator::HandleOn_Interstitial_AdLoaded() {
    Log::Info("HandleAdLoaded event received");
    Is_Interstitial_Avalible = true;
    ReportInterstitialStatus(true);
}

// A failed load is not retried from here. If the request was marked offline it is repeated when
// the network returns; otherwise the next Show_Interstitial finds the ad not loaded and asks
// again.
void Ads_Mediator::HandleOn_Interstitial_AdFailedToLoad(const AdErrorArgs& args) {
    Log::Info("HandleFailedToReceiveAd event received with message: " + args.Message);
    ReportInterstitialStatus(false);
    Diaplay_Warning("Inter_Failed_To_Load");
}

void Ads_Mediator::HandleOn_Interstitial_AdOpened() {
    Log::Info("HandleAdOpened event received");
    // The flag tells interstitials started by a timer from the others. It is lowered when the ad
    // closes, so it has to be set again before each timed one.
    SendAnalytics(Is_Delay_Interstitial_Call ? Analytics_Type::Show_Interstitial_Event_At_timer
                                             : Analytics_Type::Show_Interstitial_Event);
}

void Ads_Mediator::HandleOn_Interstitial_AdClosed() {
    // Sets normal speed whatever the scale was before the ad, so a game paused for the ad runs on.
    // A pause that should outlast the ad has to be set again afterwards.
    Time::SetScale(1.0f);
    RequestInterstitial();
    // The rating prompt waits for the ad to close, and appears only if a level was completed and
    // the player has not already gone to rate.
    if (Is_level_Completed) Call_Review_Request();
    Is_Delay_Interstitial_Call = false;
    Log::Info("HandleAdClosed event received");
}

void Ads_Mediator::HandleOn_Interstitial_AdLeavingApplication() {
    Log::Info("HandleAdLeavingApplication event received");
}

void Ads_Mediator::HandleRewardedAdLoaded() {
    Log::Info("HandleRewardedAdLoaded event received");
    Rewarded_Ad_Avalible = true;
    ReportRewardedStatus(true);
}

void Ads_Mediator::HandleRewardedAdFailedToLoad(const AdErrorArgs& args) {
    Log::Info("HandleRewardedAdFailedToLoad event received with message: " + args.Message);
    ReportRewardedStatus(false);
    Diaplay_Warning("R_Video_Failed_To_Load");
}

void Ads_Mediator::HandleRewardedAdOpening() {
    Log::Info("HandleRewardedAdOpening event received");
    SendAnalytics(Analytics_Type::Show_RewardedVideo_Event);
}

void Ads_Mediator::HandleRewardedAdFailedToShow(const AdErrorArgs& args) {
    Log::Info("HandleRewardedAdFailedToShow event received with message: " + args.Message);
    ReportRewardedStatus(false);
}

void Ads_Mediator::HandleRewardedAdClosed() {
    Log::Info("HandleRewardedAdClosed event received");
    // Prepares the next ad as soon as this one is gone, whether or not a reward was earned.
    Request_Rewarded_Video();
}

// The amount and type sent by the network are only logged. The player is offered cash_rewardValue,
// and nothing is paid until GetCashPanel_Collect runs.
void Ads_Mediator::HandleUserEarnedReward(const Reward& args) {
    Log::Info("HandleRewardedAdRewarded event received for " + DecimalText(args.Amount) + " " +
              args.Type);
    if (reward_txt) reward_txt->SetText(RewardText(cash_rewardValue));
    SetActive(GetCashPanel, true);
    Request_Rewarded_Video();
}

// ---- Reward panel -----------------------------------------------------------------------------

std::string Ads_Mediator::RewardText(int cash) {
    return "You have been awarded a reward of " + std::to_string(cash) + " dollers.";
}

// Opens the same panel with the same text as an earned reward, but without an ad event and without
// requesting a new ad.
void Ads_Mediator::ShowRewardCollectPanel() {
    if (reward_txt) reward_txt->SetText(RewardText(cash_rewardValue));
    SetActive(GetCashPanel, true);
}

// The one place in the mediator that pays out. The amount is read now, so changing
// cash_rewardValue while the panel is open would pay something other than the text says.
void Ads_Mediator::GetCashPanel_Collect() {
    SetActive(GetCashPanel, false);
    RewardPayer::Pay(cash_rewardValue);
}

// ---- Rating prompt ----------------------------------------------------------------------------

void Ads_Mediator::Call_Review_Request() {
    PersistentStore& store = PersistentStore::Main();
    // A missing key counts as 0, "not rated yet". Review_Now stores 1, which ends the prompts;
    // Review_NoThanks stores 0, so the panel can come back after a later level.
    if (!store.HasKey(RateUS_NewShow_Pref) || store.GetInt(RateUS_NewShow_Pref) == 0)
        SetActive(Review_Panel, true);
}

// Opens the panel without looking at the stored answer, unlike Call_Review_Request.
void Ads_Mediator::ShowReviewPanel() {
    SetActive(Review_Panel, true);
}

// Records the choice and makes the submit button usable; nothing is sent or stored yet. The player
// may press other stars first, and the last one counts.
void Ads_Mediator::Star_Pressed(int starid) {
    SetStarColor(starid);
    starID = starid;
    if (SubmitBtn_Text) SubmitBtn_Text->SetColor(Highlight_TextColor);
    if (!Review_SubBtn) return;
    Review_SubBtn->interactable = true;
    // The button's animation is optional: without one, the button simply does not pulse.
    if (auto* pulse = Review_SubBtn->Owner()->Get<Animation>()) pulse->SetEnabled(true);
}

// Clears all the stars first, so going from 5 down to 2 leaves only two lit. The number counts
// from 1 while the list counts from 0: 3 lights places 0, 1 and 2, and 0 lights none.
void Ads_Mediator::SetStarColor(int starid) {
    for (auto& star : Stars)
        if (star) star->color = Normal_StarColor;
    // A number beyond the stars there are colours only those that exist.
    for (int i = 0; i < starid && i < int(Stars.size()); ++i)
        if (Stars[std::size_t(i)]) Stars[std::size_t(i)]->color = Highlight_StarColor;
}

// One or two stars close the panel as a refusal. Three or more open the store link.
void Ads_Mediator::Review_Submit() {
    if (starID < 3)
        Review_NoThanks();
    else
        Review_Now();
}

void Ads_Mediator::Review_Now() {
    Device::OpenUrl(rateus_link_AND);
    SetActive(Review_Panel, false);
    // Any value other than 0 keeps Call_Review_Request from showing the panel again.
    PersistentStore::Main().SetInt(RateUS_NewShow_Pref, 1);
}

// Handles both a plain refusal and a low rating from Review_Submit. Besides closing, it puts the
// colours and the button back, so that the panel looks fresh the next time.
void Ads_Mediator::Review_NoThanks() {
    PersistentStore::Main().SetInt(RateUS_NewShow_Pref, 0);
    SetActive(Review_Panel, false);
    if (SubmitBtn_Text) SubmitBtn_Text->SetColor(Normal_TextColor);
    for (auto& star : Stars)
        if (star) star->color = Normal_StarColor;
    ResetSubmitButton();
}

void Ads_Mediator::ResetSubmitButton() {
    if (!Review_SubBtn) return;
    SceneObject* submit = Review_SubBtn->Owner();
    if (auto* pulse = submit->Get<Animation>()) pulse->SetEnabled(false);
    // The animation may stop partway through a pulse, so the size is put back by hand.
    submit->SetLocalScale(glm::vec3(1.0f));
}

// ---- Service panels and links -----------------------------------------------------------------

void Ads_Mediator::ShowNoNetPanel() {
    // Only shows the panel. Time scale and Is_Internet_Avalible are left alone, unlike in
    // Check_Internet.
    SetActive(Internet_Connection_Panel, true);
}

// Runs the full check again: still offline, the panel is reopened and the game stays paused;
// online, the panel closes and time runs on.
void Ads_Mediator::Check_Internet_TryAgain() {
    Check_Internet();
}

void Ads_Mediator::MoreApps() {
    Device::OpenUrl(moreapps_link_AND);
}

void Ads_Mediator::RateUs() {
    Device::OpenUrl(rateus_link_AND);
}

// ---- Helpers ----------------------------------------------------------------------------------

void Ads_Mediator::ReportBannerStatus(bool state) {
    // The testing module is optional. It hears false when an ad is requested, fails or is stopped,
    // and true when one loads.
    if (_Ads_Testing_Module) _Ads_Testing_Module->Request_Banner_Status(state);
}

void Ads_Mediator::ReportInterstitialStatus(bool state) {
    if (_Ads_Testing_Module) _Ads_Testing_Module->Request_Inter_Status(state);
}

void Ads_Mediator::ReportRewardedStatus(bool state) {
    if (_Ads_Testing_Module) _Ads_Testing_Module->Request_Rvideo_Status(state);
}

void Ads_Mediator::SendAnalytics(Analytics_Type event) {
    // The analytics singleton is read directly, not created on demand, so an event sent while
    // there is none is logged as an error and lost.
    if (Analytics_Mediator* analytics = Analytics_Mediator::Analytics_Mediator_instance.get()) {
        analytics->Call_FireBase(event, 0);
        return;
    }
    Log::Error("No Analytics_Mediator_instance to send the ad event to");
}

// Scenes may leave panels unassigned; going through this helper makes an empty reference a no-op,
// so callers need no test of their own.
void Ads_Mediator::SetActive(const Ref<SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// Statics outlive any one mediator, so they are put back by hand. The list matches the statics
// registered in Bind; a new one needs a line in both places. Instance fields are not touched.
void Ads_Mediator::RestoreStartValues() {
    Ads_Mediator_instance = nullptr;
    instantiated = false;
    IsPersistent = true;
    Is_Internet_Avalible = false;
    Is_Interstitial_Avalible = false;
    Is_level_Completed = false;
    Is_Delay_Interstitial_Call = false;
    RateUS_NewShow_Pref = "RateUS_NewShow_Pref";
}

// Registers members under text names. Code or data that looks them up by name depends on the exact
// strings, odd spellings included, so renaming a member here must leave its string alone. Banner
// and interstitial actions have no operation of their own and are reached by name through
// Call_AbMob.
void Ads_Mediator::Bind(ClassBinder<Ads_Mediator>& b) {
    using M = Ads_Mediator;
    b.Static("Ads_Mediator_instance", &M::Ads_Mediator_instance)
        .Static("instantiated", &M::instantiated)
        .Static("IsPersistent", &M::IsPersistent)
        .Static("Is_Internet_Avalible", &M::Is_Internet_Avalible)
        .Static("Is_Interstitial_Avalible", &M::Is_Interstitial_Avalible)
        .Static("Is_level_Completed", &M::Is_level_Completed)
        .Static("Is_Delay_Interstitial_Call", &M::Is_Delay_Interstitial_Call)
        .Static("RateUS_NewShow_Pref", &M::RateUS_NewShow_Pref)
        .Field("destroying", &M::destroying)
        .Field("IsTestIds", &M::IsTestIds)
        .Field("isBannerRequested", &M::isBannerRequested)
        .Field("BannerPosition", &M::BannerPosition)
        .Field("Review_Panel", &M::Review_Panel)
        .Field("Internet_Connection_Panel", &M::Internet_Connection_Panel)
        .Field("_Ads_Testing_Module", &M::_Ads_Testing_Module)
        .Field("Warning_text", &M::Warning_text)
        .Field("app_id_AND", &M::app_id_AND)
        .Field("banner_id_AND", &M::banner_id_AND)
        .Field("interstitial_id_AND", &M::interstitial_id_AND)
        .Field("rewarded_video_id_AND", &M::rewarded_video_id_AND)
        .Field("app_id_IOS", &M::app_id_IOS)
        .Field("banner_id_IOS", &M::banner_id_IOS)
        .Field("interstitial_id_IOS", &M::interstitial_id_IOS)
        .Field("rewarded_video_id_IOS", &M::rewarded_video_id_IOS)
        .Field("adUnitId_Interstitial", &M::adUnitId_Interstitial)
        .Field("adUnitId_Banner", &M::adUnitId_Banner)
        .Field("adUnitId_Rewarded_Video", &M::adUnitId_Rewarded_Video)
        .Field("rateus_link_AND", &M::rateus_link_AND)
        .Field("rateus_link_IOS", &M::rateus_link_IOS)
        .Field("moreapps_link_AND", &M::moreapps_link_AND)
        .Field("moreapps_link_IOS", &M::moreapps_link_IOS)
        .Field("cash_rewardValue", &M::cash_rewardValue)
        .Field("GetCashPanel", &M::GetCashPanel)
        .Field("reward_txt", &M::reward_txt)
        .Field("Stars", &M::Stars)
        .Field("Normal_StarColor", &M::Normal_StarColor)
        .Field("Highlight_StarColor", &M::Highlight_StarColor)
        .Field("Normal_TextColor", &M::Normal_TextColor)
        .Field("Highlight_TextColor", &M::Highlight_TextColor)
        .Field("starID", &M::starID)
        .Field("Review_SubBtn", &M::Review_SubBtn)
        .Field("SubmitBtn_Text", &M::SubmitBtn_Text)
        .Field("Is_Banner_Requested", &M::Is_Banner_Requested)
        .Field("Is_Interstitial_Requested", &M::Is_Interstitial_Requested)
        .Field("Rewarded_Ad_Avalible", &M::Rewarded_Ad_Avalible)
        .Field("OnceOnly", &M::OnceOnly)
        .Field("OneTime_Skip", &M::OneTime_Skip)
        .Operation("Call_AbMob", &M::Call_AbMob)
        .Operation("Ads_Initializer", &M::Ads_Initializer)
        .Operation("Request_Rewarded_Video", &M::Request_Rewarded_Video)
        .Operation("Show_Rewarded_Video", &M::Show_Rewarded_Video)
        .Operation("Check_Internet", &M::Check_Internet)
        .Operation("Diaplay_Warning", &M::Diaplay_Warning)
        .Operation("ShowRewardCollectPanel", &M::ShowRewardCollectPanel)
        .Operation("GetCashPanel_Collect", &M::GetCashPanel_Collect)
        .Operation("Call_Review_Request", &M::Call_Review_Request)
        .Operation("ShowReviewPanel", &M::ShowReviewPanel)
        .Operation("Star_Pressed", &M::Star_Pressed)
        .Operation("SetStarColor", &M::SetStarColor)
        .Operation("Review_Submit", &M::Review_Submit)
        .Operation("Review_Now", &M::Review_Now)
        .Operation("Review_NoThanks", &M::Review_NoThanks)
        .Operation("ShowNoNetPanel", &M::ShowNoNetPanel)
        .Operation("Check_Internet_TryAgain", &M::Check_Internet_TryAgain)
        .Operation("MoreApps", &M::MoreApps)
        .Operation("RateUs", &M::RateUs);
}

}  // namespace bh
