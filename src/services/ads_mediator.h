#pragma once
// The one front of the game to the ad network: it picks the unit ids, initialises the client,
// requests, loads and shows one banner, one interstitial and one rewarded video at a time, reacts
// to every event the network reports, and freezes the game behind the no-internet panel while
// the device is offline. The reward panel, the rating prompt and the small service panels live on
// the same object. Gameplay and menus reach it through Ads_Mediator_instance and Call_AbMob.

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads.h"
#include "engine/reflection.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "services/ads_type.h"
#include "services/analytics_type.h"
#include "services/persistent_singleton.h"

namespace bh {

class Ads_Testing_Module;

class Ads_Mediator : public Behaviour {
  public:
    // Process-wide
    static inline Ref<Ads_Mediator> Ads_Mediator_instance;
    static inline bool Is_Internet_Avalible = false;
    static inline bool Is_Interstitial_Avalible = false;
    static inline bool Is_level_Completed = false;
    static inline bool Is_Delay_Interstitial_Call = false;
    static inline std::string RateUS_NewShow_Pref = "RateUS_NewShow_Pref";

    // Object
    bool destroying = false;

    // Scene-configured
    bool IsTestIds = true;
    bool isBannerRequested = true;
    AdPosition BannerPosition = AdPosition::TopLeft;
    Ref<SceneObject> Review_Panel;
    Ref<SceneObject> Internet_Connection_Panel;
    Ref<Ads_Testing_Module> _Ads_Testing_Module;
    Ref<Text> Warning_text;
    std::string app_id_AND;
    std::string banner_id_AND;
    std::string interstitial_id_AND;
    std::string rewarded_video_id_AND;
    std::string app_id_IOS;
    std::string banner_id_IOS;
    std::string interstitial_id_IOS;
    std::string rewarded_video_id_IOS;

    // Unit ids in effect, chosen at start-up
    std::string adUnitId_Interstitial;
    std::string adUnitId_Banner;
    std::string adUnitId_Rewarded_Video;

    // Scene-configured: links, the reward panel and the rating prompt
    std::string rateus_link_AND;
    std::string rateus_link_IOS;
    std::string moreapps_link_AND;
    std::string moreapps_link_IOS;
    int cash_rewardValue = 0;
    Ref<SceneObject> GetCashPanel;
    Ref<Text> reward_txt;
    std::vector<Ref<Image>> Stars;
    glm::vec4 Normal_StarColor{1.0f};
    glm::vec4 Highlight_StarColor{1.0f};
    glm::vec4 Normal_TextColor{1.0f};
    glm::vec4 Highlight_TextColor{1.0f};
    int starID = 0;
    Ref<Button> Review_SubBtn;
    Ref<Text> SubmitBtn_Text;

    // The current ads (a new request replaces the handle)
    std::shared_ptr<BannerView> bannerView;
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewardedAd;

    bool Is_Banner_Requested = false;
    bool Is_Interstitial_Requested = false;
    bool Rewarded_Ad_Avalible = false;
    bool OnceOnly = false;
    bool OneTime_Skip = true;

    // The live mediator, made from the "Ads_Mediator" template when no scene holds one.
    static Ads_Mediator* Instance();

    void OnCreate() override;
    void OnFirstFrame() override;
    // While an ad asked for offline waits, looks now and then whether the device is back online.
    void OnFrame() override;

    // Access points
    void Call_AbMob(Ads_Type call_this);
    void Ads_Initializer();
    void Request_Rewarded_Video();
    bool Show_Rewarded_Video();
    bool Check_Internet();
    void Diaplay_Warning(std::string _Msg);

    // Reward panel, rating prompt and service panels
    void ShowRewardCollectPanel();
    void GetCashPanel_Collect();
    void Call_Review_Request();
    void ShowReviewPanel();
    void Star_Pressed(int starid);
    void SetStarColor(int starid);
    void Review_Submit();
    void Review_Now();
    void Review_NoThanks();
    void ShowNoNetPanel();
    void Check_Internet_TryAgain();
    void MoreApps();
    void RateUs();

    // Ad network events
    void HandleOn_Banner_Loaded();
    void HandleOn_Banner_FailedToLoad(const AdErrorArgs& args);
    void HandleOn_Banner_Opened();
    void HandleOn_Banner_Closed();
    void HandleOn_Banner_LeavingApplication();
    void HandleOn_Interstitial_AdLoaded();
    void HandleOn_Interstitial_AdFailedToLoad(const AdErrorArgs& args);
    void HandleOn_Interstitial_AdOpened();
    void HandleOn_Interstitial_AdClosed();
    void HandleOn_Interstitial_AdLeavingApplication();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const AdErrorArgs& args);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const AdErrorArgs& args);
    void HandleRewardedAdClosed();
    void HandleUserEarnedReward(const Reward& args);

    // What has loaded now, for a status panel that arrives after the reports went out.
    bool BannerLoaded() const { return Is_Banner_Requested; }
    bool InterstitialLoaded() const { return interstitial && interstitial->IsLoaded(); }
    bool RewardedVideoLoaded() const { return rewardedAd && rewardedAd->IsLoaded(); }
    // The last warning put up, kept for a warning line that arrives with a later scene.
    const std::string& LastWarning() const { return lastWarning_; }

    // Back to the values of a fresh process (tests that run several games in one process).
    static void RestoreStartValues();

    static void Bind(ClassBinder<Ads_Mediator>& b);

  private:
    // Ads asked for while the device was offline: their loads cannot fill, so they are asked
    // for again at the first connectivity check that finds the internet back.
    struct OfflineRequests {
        bool banner = false;
        bool interstitial = false;
        bool rewarded = false;
        bool Any() const { return banner || interstitial || rewarded; }
    };
    OfflineRequests offlineRequests_;
    double nextReachabilityLook_ = 0.0;  // unscaled time
    std::string lastWarning_;
    static inline bool instantiated = false;
    static inline bool IsPersistent = true;
    static PersistentSingleton<Ads_Mediator>::Slots SingletonSlots();

    void Ads_Startup();
    void RequestBanner();
    void ShowBannerAd();
    void HideBannerAd();
    void StopBannerAd();
    void RequestInterstitial();
    void Show_Interstitial();

    void RequestAgainWhatFailedOffline();
    static bool Offline();
    void ReportBannerStatus(bool state);
    void ReportInterstitialStatus(bool state);
    void ReportRewardedStatus(bool state);
    static void SendAnalytics(Analytics_Type event);
    void ResetSubmitButton();
    static void SetActive(const Ref<SceneObject>& object, bool active);
    static std::string RewardText(int cash);
};

}  // namespace bh
