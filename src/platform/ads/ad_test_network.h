#pragma once
// The built-in test ad network behind the ad handles: it answers loads after a latency of
// unscaled time, shows one full-screen creative at a time (the game suspended behind it), runs the
// rewarded countdown and queues every event for delivery on the main thread in a later frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../scene/object.h"
#include "ad_network.h"

namespace bh {

class AdCreative;
class BannerView;
class InterstitialAd;
class RewardedAd;

class AdTestNetwork {
  public:
    static AdTestNetwork& Get();

    // Runs fn in the pump of a later frame, once `delaySeconds` of unscaled time have passed.
    void Post(std::function<void()> fn, double delaySeconds = 0.0);
    // Records the request and answers it after the latency: "" for a fill, else the reason.
    void Load(AdKind kind, const std::string& unitId,
              std::function<void(const std::string& error)> answer);
    // Why a load for this unit would fail now ("" when it fills).
    static std::string LoadError(AdKind kind, const std::string& unitId);

    void ShowInterstitial(const std::shared_ptr<InterstitialAd>& ad);
    void ShowRewarded(const std::shared_ptr<RewardedAd>& ad);
    bool IsShowing() const { return showing_.has_value(); }
    // The player's taps, also the driver's `ads close` / `ads reward`.
    bool CloseShowing();
    bool RewardShowing();

    // Builds or updates a banner's strip to match the handle's state.
    void UpdateBanner(const std::shared_ptr<BannerView>& banner);

    void Pump();  // once a frame
    void Reset();

    bool initialized = false;

  private:
    struct Queued {
        std::uint64_t frame = 0;
        double due = 0.0;
        std::function<void()> fn;
    };
    // The full-screen ad on screen. The network holds the handle while it shows, as a real
    // client does, so the game may replace its own handle meanwhile and still hear the close.
    struct Showing {
        std::shared_ptr<InterstitialAd> interstitial;
        std::shared_ptr<RewardedAd> rewarded;
        Ref<AdCreative> creative;
        double shownAt = 0.0;
        bool rewardGranted = false;
        int shownSeconds = -1;  // the countdown number on screen
    };

    void Deliver();
    void TickCountdown();
    void GrantReward();
    void RemoveOrphanBanners();

    std::vector<Queued> queue_;
    std::optional<Showing> showing_;
};

}  // namespace bh
