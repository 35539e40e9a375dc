#pragma once
// A rewarded video: a full-screen creative that counts down five seconds of unscaled time, then
// grants the reward (10 coins) and offers its close button. Closing earlier grants nothing.

#include <memory>
#include <string>

#include "ad_event.h"

namespace bh {

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
  public:
    static constexpr double kCountdownSeconds = 5.0;
    static constexpr const char* kRewardType = "coins";
    static constexpr double kRewardAmount = 10.0;

    explicit RewardedAd(std::string unitId);
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    AdEvent<> OnAdLoaded;
    AdEvent<const AdErrorArgs&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<const AdErrorArgs&> OnAdFailedToShow;
    AdEvent<const Reward&> OnUserEarnedReward;
    AdEvent<> OnAdClosed;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();

    const std::string& UnitId() const { return unitId_; }

  private:
    friend class AdTestNetwork;

    std::string unitId_;
    bool loaded_ = false;
};

}  // namespace bh
