#pragma once
// An interstitial: a full-screen creative over the game with a close button; used once.

#include <memory>
#include <string>

#include "ad_event.h"

namespace bh {

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
  public:
    explicit InterstitialAd(std::string unitId);
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    AdEvent<> OnAdLoaded;
    AdEvent<const AdErrorArgs&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
    AdEvent<> OnAdLeavingApplication;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();
    // The handle hears no further events; a showing creative stays until it is closed.
    void Destroy();

    const std::string& UnitId() const { return unitId_; }

  private:
    friend class AdTestNetwork;

    std::string unitId_;
    bool loaded_ = false;
    bool destroyed_ = false;
};

}  // namespace bh
