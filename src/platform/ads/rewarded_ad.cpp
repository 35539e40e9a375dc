/*
 * The game's handle for a rewarded video, which has no Destroy: dropping the last pointer is how
 * the game stops listening for a load. The network sets and clears loaded_ as answers arrive and
 * ads are shown.
 */
#include "platform/ads/rewarded_ad.h"

#include "platform/ads/ad_test_network.h"
#include "platform/system/log.h"

namespace bh {

RewardedAd::RewardedAd(std::string unitId) : unitId_(std::move(unitId)) {}

void RewardedAd::LoadAd(const AdRequest&) {
    std::weak_ptr<RewardedAd> self = weak_from_this();
    if (self.expired()) {
        Log::Error("Rewarded video " + unitId_ +
                   " not loaded: its handle must be held by a std::shared_ptr");
        return;
    }
    AdTestNetwork::Get().Load(AdKind::Rewarded, unitId_, [self](const std::string& error) {
        auto ad = self.lock();
        if (!ad) return;
        ad->loaded_ = error.empty();
        if (error.empty()) {
            ad->OnAdLoaded.Raise();
        } else {
            ad->OnAdFailedToLoad.Raise(AdErrorArgs{error});
        }
    });
}

bool RewardedAd::IsLoaded() const {
    return loaded_;
}

// Does not test loaded_ itself; ShowRewarded does, and reports an ad that is not loaded through
// OnAdFailedToShow.
void RewardedAd::Show() {
    auto self = weak_from_this().lock();
    if (!self) {
        Log::Error("Rewarded video " + unitId_ +
                   " not shown: its handle must be held by a std::shared_ptr");
        return;
    }
    AdTestNetwork::Get().ShowRewarded(self);
}

}  // namespace bh
