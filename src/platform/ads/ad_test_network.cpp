/*
 * Plays the ad network for the three kinds of handle. Calls from the game change state at once but
 * queue their events through Post, and Pump delivers those in a later frame, so no handler runs
 * inside the call that caused it. showing_ is the single full-screen slot: the Show methods fill
 * it and suspend the game, CloseShowing empties it and resumes. Banners live outside that slot,
 * each tied to its handle by a weak reference.
 */
#include "platform/ads/ad_test_network.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/ad_creative.h"
#include "platform/ads/ad_network_client.h"
#include "platform/ads/ad_posters.h"
#include "platform/net/network.h"
#include "platform/scene/engine.h"
#include "platform/scene/engine_context.h"
#include "platform/scene/game_time.h"
#include "platform/scene/scene_object.h"
#include "platform/system/app_suspension.h"
#include "platform/system/log.h"
#include "platform/ui/ui_text.h"

namespace bh {

namespace {

// Slack for rounding in clock sums: work due at 2.5 runs when the clock reads 2.4999995.
constexpr double kTimeEpsilon = 1e-6;

const char* KnownUnitFor(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial:
            return AdNetworkClient::kTestInterstitialId;
        case AdKind::Banner:
            return AdNetworkClient::kTestBannerId;
        case AdKind::Rewarded:
            return AdNetworkClient::kTestRewardedId;
    }
    return "";
}

// Runs one delivery; a throwing game handler must not stop the others.
void RunGuarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("Ad event handler failed: ") + e.what());
    }
}

}  // namespace

AdTestNetwork& AdTestNetwork::Get() {
    return EngineContext::Current().adTestNetwork();
}

void AdTestNetwork::Post(std::function<void()> fn, double delaySeconds) {
    // The frame number is kept beside the due time because a zero delay is already due in this
    // frame; Deliver uses it to hold the item back. Negative delays count as zero.
    queue_.push_back(Queued{Time::FrameCount(), Time::UnscaledTime() + std::max(0.0, delaySeconds),
                            std::move(fn)});
}

std::string AdTestNetwork::LoadError(AdKind kind, const std::string& unitId) {
    // The order decides the message: an offline device asking for an unknown unit gets the network
    // error.
    if (Network::InternetReachability() == Reachability::NotReachable)
        return "Network error: no internet connection";
    if (unitId != KnownUnitFor(kind)) return "Unknown ad unit";
    if (!AdNetwork::Get().fill) return "No fill";
    return "";
}

void AdTestNetwork::Load(AdKind kind, const std::string& unitId,
                         std::function<void(const std::string& error)> answer) {
    AdNetwork::Get().Record(kind, AdAction::Request, unitId);
    // The outcome is decided when the request goes out; the answer comes back after the latency.
    std::string error = LoadError(kind, unitId);
    // The latency is read here as well, so changing it later does not move requests already sent.
    Post([answer = std::move(answer), error] { answer(error); }, double(AdNetwork::Get().latency));
}

void AdTestNetwork::ShowInterstitial(const std::shared_ptr<InterstitialAd>& ad) {
    if (showing_) {
        Log::Warning("Interstitial " + ad->UnitId() + " not shown: another ad is showing");
        // The loaded flag is untouched, so the same ad can be shown once the other closes. No
        // event tells the game of this refusal, unlike in ShowRewarded.
        return;
    }
    ad->loaded_ = false;  // an interstitial is shown once
    AdNetwork::Get().Record(AdKind::Interstitial, AdAction::Show, ad->UnitId());
    AdCreative* creative = AdCreative::BuildFullScreen(AdCreative::Kind::Interstitial);
    creative->onClose = [] { AdTestNetwork::Get().CloseShowing(); };
    showing_ = Showing{ad, nullptr, creative, Time::UnscaledTime()};
    AppSuspension::Begin();
    // The closure owns the handle, so the event arrives even if the game drops its pointer.
    // destroyed_ is read at delivery, so a Destroy made in between still silences it.
    Post([ad] {
        if (!ad->destroyed_) ad->OnAdOpening.Raise();
    });
}

void AdTestNetwork::ShowRewarded(const std::shared_ptr<RewardedAd>& ad) {
    std::string refusal =
        showing_ ? "Another ad is showing" : (!ad->loaded_ ? "The ad is not loaded" : "");
    if (!refusal.empty()) {
        // A refused ad is held weakly: it never took the slot, so the network has no reason to
        // keep it alive.
        std::weak_ptr<RewardedAd> weak = ad;
        Post([weak, refusal] {
            if (auto a = weak.lock()) a->OnAdFailedToShow.Raise(AdErrorArgs{refusal});
        });
        return;
    }
    ad->loaded_ = false;
    AdNetwork::Get().Record(AdKind::Rewarded, AdAction::Show, ad->UnitId());
    AdCreative* creative = AdCreative::BuildFullScreen(AdCreative::Kind::Rewarded);
    creative->onClose = [] { AdTestNetwork::Get().CloseShowing(); };
    showing_ = Showing{nullptr, ad, creative, Time::UnscaledTime()};
    AppSuspension::Begin();
    Post([ad] { ad->OnAdOpening.Raise(); });
}

bool AdTestNetwork::CloseShowing() {
    if (!showing_) return false;
    // Moving the value out leaves the optional engaged, so the reset is what frees the slot. The
    // local copy keeps the handles for the closing events.
    Showing closed = std::move(*showing_);
    showing_.reset();
    AdCreative::Remove(closed.creative.get());
    AppSuspension::End();  // the game goes on from where it stood
    if (auto ad = closed.interstitial)
        Post([ad] {
            if (!ad->destroyed_) ad->OnAdClosed.Raise();
        });
    // An ad closed before its reward was granted raises this event alone. If it was granted, that
    // event was queued earlier and is heard first.
    if (auto ad = closed.rewarded) Post([ad] { ad->OnAdClosed.Raise(); });
    return true;
}

bool AdTestNetwork::RewardShowing() {
    if (!showing_ || !showing_->rewarded) return false;
    GrantReward();
    return true;
}

// Needs a rewarded ad in showing_, which both callers check. The flag makes the grant happen once,
// whether a tap or the countdown gets there first.
void AdTestNetwork::GrantReward() {
    if (showing_->rewardGranted) return;
    showing_->rewardGranted = true;
    if (AdCreative* creative = showing_->creative.get()) {
        // The network's own amount is not what the game pays, so the ad names none.
        if (Text* label = creative->Label()) label->SetText("Reward earned!");
        if (SceneObject* close = creative->CloseButton()) close->SetActive(true);
    }
    auto ad = showing_->rewarded;
    Post([ad] {
        ad->OnUserEarnedReward.Raise(Reward{RewardedAd::kRewardType, RewardedAd::kRewardAmount});
    });
}

void AdTestNetwork::TickCountdown() {
    if (!showing_) return;
    // Ending it through CloseShowing lifts the suspension and still tells the game that the ad
    // closed.
    if (!showing_->creative) {
        // Something removed the creative (the whole world was reset): the ad is over.
        CloseShowing();
        return;
    }
    if (!showing_->rewarded || showing_->rewardGranted) return;
    double left = RewardedAd::kCountdownSeconds - (Time::UnscaledTime() - showing_->shownAt);
    if (left <= kTimeEpsilon) {
        GrantReward();
        return;
    }
    // Rounds up, so 4.2 seconds left reads 5. Without the slack, 3.0000005 would read 4 instead of
    // 3.
    int seconds = int(std::ceil(left - kTimeEpsilon));
    if (seconds == showing_->shownSeconds) return;
    showing_->shownSeconds = seconds;
    if (Text* label = showing_->creative->Label())
        label->SetText("Reward in " + std::to_string(seconds));
}

void AdTestNetwork::UpdateBanner(const std::shared_ptr<BannerView>& banner) {
    // Before the first load this does nothing: Show has only cleared hidden_, and the strip
    // appears when the load's answer calls here.
    if (banner->destroyed_ || !banner->loaded_) return;
    if (!banner->strip_) {
        AdCreative* creative = AdCreative::BuildBanner(banner->Position());
        creative->owner = banner;
        // A strong pointer here would let the strip keep its own handle alive, and
        // RemoveOrphanBanners would never see it expire.
        std::weak_ptr<BannerView> weak = banner;
        creative->onClick = [weak] {
            // A tap opens the ad; the test network opens nothing and is back at once.
            for (auto event : {&BannerView::OnAdOpening, &BannerView::OnAdLeavingApplication,
                               &BannerView::OnAdClosed})
                AdTestNetwork::Get().Post([weak, event] {
                    // Tested before each of the three events, so a handler that destroys the
                    // banner on opening silences the other two.
                    auto b = weak.lock();
                    if (b && !b->destroyed_) ((*b).*event).Raise();
                });
        };
        // Built inactive so that the check below sees a change from off to on and records the
        // first show. Refreshing a visible banner records nothing.
        creative->Owner()->SetActive(false);
        banner->strip_ = creative->Owner();
    }
    SceneObject* strip = banner->strip_.get();
    bool show = !banner->hidden_;
    if (show && !strip->ActiveSelf())
        AdNetwork::Get().Record(AdKind::Banner, AdAction::Show, banner->UnitId());
    strip->SetActive(show);
}

// A strip whose banner handle the game dropped without destroying it goes with the handle.
void AdTestNetwork::RemoveOrphanBanners() {
    auto orphaned = [](const AdCreative* creative) {
        return creative->kind == AdCreative::Kind::Banner && creative->owner.expired() &&
               !creative->Owner()->IsDestroyPending();
    };
    // Most frames have none, and looking allocates nothing.
    const auto view = Engine::Get().View<AdCreative>();
    bool any = false;
    for (AdCreative* creative : view)
        any = any || orphaned(creative);
    if (!any) return;
    // Collected first: removing changes the scene the list comes from.
    std::vector<AdCreative*> orphans;
    for (AdCreative* creative : view)
        if (orphaned(creative)) orphans.push_back(creative);
    for (AdCreative* creative : orphans)
        AdCreative::Remove(creative);
}

void AdTestNetwork::Deliver() {
    // Only what is due now and was posted in an earlier frame; what the handlers post waits.
    std::uint64_t frame = Time::FrameCount();
    double now = Time::UnscaledTime() + kTimeEpsilon;
    std::vector<std::function<void()>> due;
    // Items that must wait move to the front and due ones to the back, both still in the order
    // posted.
    auto it = std::stable_partition(queue_.begin(), queue_.end(), [&](const Queued& q) {
        return !(q.frame < frame && q.due <= now);
    });
    for (auto d = it; d != queue_.end(); ++d)
        due.push_back(std::move(d->fn));
    // The due items leave the queue before any runs, since a handler may call Post and grow the
    // vector.
    queue_.erase(it, queue_.end());
    for (auto& fn : due)
        RunGuarded(fn);
}

void AdTestNetwork::Pump() {
    // Runs ahead of Deliver, yet a reward granted here is still heard in a later frame, as it
    // carries this frame's number.
    TickCountdown();
    Deliver();
    RemoveOrphanBanners();
}

void AdTestNetwork::Reset() {
    queue_.clear();
    // Unlike CloseShowing, this queues no closing event.
    if (showing_) AdCreative::Remove(showing_->creative.get());
    showing_.reset();
    AppSuspension::End();
    AdPosters::Reset();
    initialized = false;
}

}  // namespace bh
