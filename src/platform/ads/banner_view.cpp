#include "platform/ads/banner_view.h"

#include "platform/ads/ad_creative.h"
#include "platform/ads/ad_test_network.h"
#include "platform/scene/scene_object.h"
#include "platform/system/log.h"

namespace bh {

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : unitId_(std::move(unitId)), size_(size), position_(position) {}

// The strip is not removed here: a handle may die while the engine itself is shutting down. The
// network removes strips whose handle is gone at its next frame.
BannerView::~BannerView() = default;

void BannerView::LoadAd(const AdRequest&) {
    if (destroyed_) {
        Log::Warning("Banner " + unitId_ + " was destroyed; it cannot load again");
        return;
    }
    std::weak_ptr<BannerView> self = weak_from_this();
    if (self.expired()) {
        Log::Error("Banner " + unitId_ +
                   " not loaded: its handle must be held by a std::shared_ptr");
        return;
    }
    AdTestNetwork::Get().Load(AdKind::Banner, unitId_, [self](const std::string& error) {
        auto banner = self.lock();
        if (!banner || banner->destroyed_) return;
        if (!error.empty()) {
            // A failed refresh keeps the ad already on screen, as the network does.
            banner->OnAdFailedToLoad.Raise(AdErrorArgs{error});
            return;
        }
        banner->loaded_ = true;
        AdTestNetwork::Get().UpdateBanner(banner);  // the network shows a loaded banner by itself
        banner->OnAdLoaded.Raise();
    });
}

void BannerView::Show() {
    if (destroyed_) return;
    hidden_ = false;
    if (auto self = weak_from_this().lock()) AdTestNetwork::Get().UpdateBanner(self);
}

void BannerView::Hide() {
    hidden_ = true;
    if (SceneObject* strip = strip_.get()) strip->SetActive(false);
}

void BannerView::Destroy() {
    destroyed_ = true;
    loaded_ = false;
    if (SceneObject* strip = strip_.get()) AdCreative::Remove(strip->Get<AdCreative>());
    strip_ = nullptr;
}

bool BannerView::Visible() const {
    SceneObject* strip = strip_.get();
    return !destroyed_ && loaded_ && strip && strip->ActiveSelf() && !strip->IsDestroyPending();
}

}  // namespace bh
