/*
 * The game's handle for a full-screen ad that is used once. LoadAd passes the request to the test
 * network, whose answer sets loaded_ and raises the matching event; Show goes on to the network
 * only while that flag is set.
 */
#include "platform/ads/interstitial_ad.h"

#include "platform/ads/ad_test_network.h"
#include "platform/system/log.h"

namespace bh {

InterstitialAd::InterstitialAd(std::string unitId) : unitId_(std::move(unitId)) {}

void InterstitialAd::LoadAd(const AdRequest&) {
    if (destroyed_) {
        Log::Warning("Interstitial " + unitId_ + " was destroyed; it cannot load again");
        return;
    }
    std::weak_ptr<InterstitialAd> self = weak_from_this();
    if (self.expired()) {
        Log::Error("Interstitial " + unitId_ +
                   " not loaded: its handle must be held by a std::shared_ptr");
        return;
    }
    AdTestNetwork::Get().Load(AdKind::Interstitial, unitId_, [self](const std::string& error) {
        auto ad = self.lock();
        if (!ad || ad->destroyed_) return;
        // Follows the latest answer, so a failed reload also clears an earlier success. Set before
        // the event, so a handler may call Show at once.
        ad->loaded_ = error.empty();
        if (error.empty()) {
            ad->OnAdLoaded.Raise();
        } else {
            ad->OnAdFailedToLoad.Raise(AdErrorArgs{error});
        }
    });
}

bool InterstitialAd::IsLoaded() const {
    return loaded_ && !destroyed_;
}

void InterstitialAd::Show() {
    if (!IsLoaded()) {
        Log::Warning("Interstitial " + unitId_ + " not shown: no ad has loaded");
        return;
    }
    auto self = weak_from_this().lock();
    if (!self) return;  // never loaded, so never here; kept for safety
    AdTestNetwork::Get().ShowInterstitial(self);
}

// Final: a load answer still queued finds destroyed_ set and is dropped, and LoadAd refuses from
// then on.
void InterstitialAd::Destroy() {
    destroyed_ = true;
    loaded_ = false;
}

}  // namespace bh
