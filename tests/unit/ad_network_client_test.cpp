// The ad network client on the built-in test network: load answers after a latency of unscaled
// time, failure messages, the full-screen creatives driven by real taps, the rewarded countdown,
// the driver's close/reward taps, banners at their positions, and handles dropped mid-flight.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/ads/ad_creative.h"
#include "platform/ads/ad_network.h"
#include "platform/ads/ad_network_client.h"
#include "platform/input/input.h"
#include "platform/net/network.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace bh {
namespace {

using Strings = std::vector<std::string>;

// The network, the client, the UI, input and reachability are reached through process-wide access,
// so each test starts by resetting them. Handlers added by Listen write into one shared list,
// which lets a single comparison check both which events came and in what order.
class AdClientTest : public test::EngineTest {
  protected:
    // The base fixture comes first because the rest builds on it. Reachability is pinned to a
    // local network so that loads do not depend on the connection of the machine running the
    // tests.
    void SetUp() override {
        EngineTest::SetUp();
        RegisterUi();
        AdNetworkClient::Install();
        AdNetworkClient::Reset();
        AdNetwork::Get().Reset();
        UiSystem::Get().Reset();
        Input::Reset();
        Network::OverrideReachability(Reachability::ReachableViaLocalAreaNetwork);
    }
    // Undoes what a test may have left in shared state: the reachability override, and the time
    // scale that two tests set to zero. The base fixture is torn down last.
    void TearDown() override {
        AdNetworkClient::Reset();
        AdNetwork::Get().Reset();
        Network::OverrideReachability(std::nullopt);
        Time::SetScale(1.0f);
        UiSystem::Get().Reset();
        EngineTest::TearDown();
    }

    // A template because the three ad kinds offer the same four events. The handlers capture the
    // fixture, so they stay valid after a test drops its handle.
    template <class Ad>
    void Listen(Ad& ad) {
        ad.OnAdLoaded += [this] { events.push_back("loaded"); };
        ad.OnAdFailedToLoad +=
            [this](const AdErrorArgs& e) { events.push_back("failed: " + e.Message); };
        ad.OnAdOpening += [this] { events.push_back("opening"); };
        ad.OnAdClosed += [this] { events.push_back("closed"); };
    }
    // Adds the two events that only a rewarded ad has to the four from Listen. The amount is cut
    // to an integer, so a reward of 10 coins reads "reward coins 10".
    void ListenRewarded(RewardedAd& ad) {
        Listen(ad);
        ad.OnAdFailedToShow +=
            [this](const AdErrorArgs& e) { events.push_back("not shown: " + e.Message); };
        ad.OnUserEarnedReward += [this](const Reward& r) {
            events.push_back("reward " + r.Type + " " + std::to_string(int(r.Amount)));
        };
    }

    // Returns the first live creative of the kind, or null. One already marked for destruction is
    // passed over, so a closed ad counts as gone even while the engine still lists it.
    static AdCreative* Showing(AdCreative::Kind kind) {
        for (AdCreative* c : Engine::Get().AllOf<AdCreative>())
            if (c->kind == kind && !c->Owner()->IsDestroyPending()) return c;
        return nullptr;
    }
    // A failed ASSERT here leaves only this helper, not the calling test; it keeps a null button
    // from reaching the tap.
    static void TapCloseButton(AdCreative* creative) {
        ASSERT_NE(creative->CloseButton(), nullptr);
        UiSystem::Get().Tap(UiSystem::Get().CenterOf(creative->CloseButton()));
    }
    static int Count(AdKind kind, AdAction action) {
        return AdNetwork::Get().Count(kind, action, 0);
    }

    Strings events;
};

TEST_F(AdClientTest, LoadsAnswerAfterTheLatencyOfUnscaledTimeInALaterFrame) {
    Time::SetScale(0.0f);  // the game is paused; the network is not
    AdNetwork::Get().latency = 0.5f;
    auto ad = std::make_shared<InterstitialAd>(AdNetworkClient::kTestInterstitialId);
    Listen(*ad);
    ad->LoadAd(AdRequest{});
    EXPECT_EQ(Count(AdKind::Interstitial, AdAction::Request), 1);
    // Four frames of 0.1 s make 0.4 s, short of the 0.5 s latency, so nothing may have arrived
    // yet. The two frames further down bring it to 0.6 s, clear of any rounding at the boundary.
    Frames(4, 0.1);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(ad->IsLoaded());
    Frames(2, 0.1);
    EXPECT_EQ(events, Strings({"loaded"}));
    EXPECT_TRUE(ad->IsLoaded());

    // Even with no latency the answer never arrives inside the call.
    AdNetwork::Get().latency = 0.0f;
    // The value -1 means the callback has not run; it must still be there after both calls return
    // and become 0 one frame later.
    int status = -1;
    AdNetworkClient::Initialize("app", [&](int s) { status = s; });
    auto second = std::make_shared<RewardedAd>(AdNetworkClient::kTestRewardedId);
    ListenRewarded(*second);
    second->LoadAd(AdRequest{});
    // The one event is still the "loaded" of the first ad.
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(status, -1);
    Frames(1);
    EXPECT_EQ(events, Strings({"loaded", "loaded"}));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(AdNetworkClient::Initialized());
}

TEST_F(AdClientTest, FailedLoadsSayWhy) {
    enum class Unit {
        Own,
        Unknown,
        AnotherKinds
    };  // the kind's test id, a made-up id, a wrong one
    struct Case {
        Unit unit;
        bool fill;
        Reachability reach;
        const char* message;
    };
    // Each row breaks one condition for a load and names the message expected for it. The second
    // row also runs on carrier data, where the answer is still about the unit and not about the
    // connection.
    const Case cases[] = {
        {Unit::Unknown, true, Reachability::ReachableViaLocalAreaNetwork, "Unknown ad unit"},
        {Unit::AnotherKinds, true, Reachability::ReachableViaCarrierDataNetwork, "Unknown ad unit"},
        {Unit::Own, false, Reachability::ReachableViaLocalAreaNetwork, "No fill"},
        {Unit::Own, true, Reachability::NotReachable, "Network error: no internet connection"},
    };
    // Chooses the id for one ad. With AnotherKinds the interstitial gets the banner's id, the
    // video the interstitial's and the banner the video's, so each id is a known one used for the
    // wrong kind.
    auto pick = [](Unit unit, const char* own, const char* other) {
        return unit == Unit::Own            ? own
               : unit == Unit::AnotherKinds ? other
                                            : "babyhouse-unknown/unit";
    };
    // With no latency, one frame is enough to deliver all three answers.
    AdNetwork::Get().latency = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        AdNetwork::Get().fill = c.fill;
        Network::OverrideReachability(c.reach);
        events.clear();
        // New handles in each row keep loaded state and listeners from carrying over to the next.
        auto inter = std::make_shared<InterstitialAd>(
            pick(c.unit, AdNetworkClient::kTestInterstitialId, AdNetworkClient::kTestBannerId));
        auto video = std::make_shared<RewardedAd>(
            pick(c.unit, AdNetworkClient::kTestRewardedId, AdNetworkClient::kTestInterstitialId));
        auto banner = std::make_shared<BannerView>(
            pick(c.unit, AdNetworkClient::kTestBannerId, AdNetworkClient::kTestRewardedId),
            AdSize::Banner, AdPosition::Bottom);
        Listen(*inter);
        ListenRewarded(*video);
        Listen(*banner);
        inter->LoadAd(AdRequest{});
        video->LoadAd(AdRequest{});
        banner->LoadAd(AdRequest{});
        Frames(1);
        std::string failed = std::string("failed: ") + c.message;
        // All three kinds must give the same message, so this does not depend on which of them
        // answers first.
        EXPECT_EQ(events, Strings({failed, failed, failed}));
        EXPECT_FALSE(inter->IsLoaded());
        EXPECT_FALSE(video->IsLoaded());
        EXPECT_FALSE(banner->Visible());
    }
}

TEST_F(AdClientTest, InterstitialShowsOverTheGameUntilItsCloseButtonIsTapped) {
    auto ad = std::make_shared<InterstitialAd>(AdNetworkClient::kTestInterstitialId);
    Listen(*ad);
    ad->LoadAd(AdRequest{});
    // Frames default to a sixtieth of a second, so forty of them give the load about 0.67 s to
    // answer.
    Frames(40);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    EXPECT_FALSE(ad->IsLoaded());  // used once
    // Show returns before "opening" is raised; the event comes with the next frame.
    EXPECT_EQ(events, Strings({"loaded"}));
    EXPECT_EQ(Count(AdKind::Interstitial, AdAction::Show), 1);
    Frames(1);
    EXPECT_EQ(events, Strings({"loaded", "opening"}));

    AdCreative* creative = Showing(AdCreative::Kind::Interstitial);
    ASSERT_NE(creative, nullptr);
    EXPECT_EQ(Canvas::SortingOrderOf(creative->Panel()), AdCreative::kFullScreenSortingOrder);
    // It covers the whole game: the middle of the screen belongs to the ad.
    SceneObject* hit = UiSystem::Get().WidgetAt(Canvas::Size() * 0.5f);
    ASSERT_NE(hit, nullptr);
    // The hit may be any widget inside the ad, so the canvases are compared rather than the
    // objects.
    EXPECT_EQ(Canvas::Of(hit), creative->Owner()->Get<Canvas>());

    // A scene change under it leaves it in place and working.
    Engine::Get().StartEmptyScene("Elsewhere");
    Frames(2);
    // Comparing pointers shows that the same creative survived the scene change, not that a new
    // one was built.
    ASSERT_EQ(Showing(AdCreative::Kind::Interstitial), creative);
    TapCloseButton(creative);
    EXPECT_EQ(events.back(), "opening");  // answered in the next frame, not inside the tap
    Frames(1);
    EXPECT_EQ(events, Strings({"loaded", "opening", "closed"}));
    EXPECT_EQ(Showing(AdCreative::Kind::Interstitial), nullptr);
    EXPECT_FALSE(AdNetwork::Get().closeShowing());
    ad->Show();  // nothing loaded any more
    Frames(2);
    // A refused Show is not counted, and for an interstitial it raises no event either.
    EXPECT_EQ(Count(AdKind::Interstitial, AdAction::Show), 1);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(AdClientTest, RewardedVideoGrantsItsRewardOnlyAfterTheCountdown) {
    auto video = std::make_shared<RewardedAd>(AdNetworkClient::kTestRewardedId);
    ListenRewarded(*video);
    video->LoadAd(AdRequest{});
    Frames(40);
    ASSERT_TRUE(video->IsLoaded());
    // Stopping game time shows that the countdown runs on unscaled time.
    Time::SetScale(0.0f);
    video->Show();
    // The events after this line must still reach the handlers, although the test no longer holds
    // the ad.
    video.reset();  // the game may replace its handle while the video plays
    Frames(1, 0.1);
    AdCreative* creative = Showing(AdCreative::Kind::Rewarded);
    ASSERT_NE(creative, nullptr);
    // With the frame before, this makes 48 frames of 0.1 s. The three that follow reach 5.1 s, so
    // the reward must fall between 4.8 s and 5.1 s, and the close button must stay hidden until
    // then.
    Frames(47, 0.1);  // 4.8 s
    EXPECT_EQ(events, Strings({"loaded", "opening"}));
    EXPECT_EQ(creative->Label()->GetText(), "Reward in 1");
    EXPECT_FALSE(creative->CloseButton()->ActiveSelf());
    Frames(3, 0.1);
    EXPECT_EQ(events, Strings({"loaded", "opening", "reward coins 10"}));
    EXPECT_TRUE(creative->CloseButton()->ActiveInScene());
    // A window's tap, queued for the input step: the close is heard in the frame after it.
    glm::vec2 centre = UiSystem::Get().CenterOf(creative->CloseButton());
    UiSystem::Get().PointerDown(centre);
    UiSystem::Get().PointerUp(centre);
    // This frame handles the queued press and release and removes the creative; "closed" is only
    // heard in the next one.
    Frames(1);
    EXPECT_EQ(Showing(AdCreative::Kind::Rewarded), nullptr);
    EXPECT_EQ(events.back(), "reward coins 10");
    Frames(1);
    EXPECT_EQ(events, Strings({"loaded", "opening", "reward coins 10", "closed"}));
    EXPECT_FALSE(AdNetwork::Get().rewardShowing());
}

TEST_F(AdClientTest, DriverTapsCloseEarlyWithoutRewardOrRewardAtOnce) {
    auto video = std::make_shared<RewardedAd>(AdNetworkClient::kTestRewardedId);
    ListenRewarded(*video);
    // With no ad on screen both driver taps report false.
    EXPECT_FALSE(AdNetwork::Get().closeShowing());
    EXPECT_FALSE(AdNetwork::Get().rewardShowing());

    video->LoadAd(AdRequest{});
    Frames(40);
    video->Show();
    Frames(60);  // 1 s of the countdown
    EXPECT_TRUE(AdNetwork::Get().closeShowing());
    // 400 frames are about 6.7 s, longer than the whole countdown, so a reward still pending after
    // the early close would show up in the list.
    Frames(400);
    EXPECT_EQ(events, Strings({"loaded", "opening", "closed"}));

    events.clear();
    video->Show();  // used: refused
    Frames(1);
    EXPECT_EQ(events, Strings({"not shown: The ad is not loaded"}));

    events.clear();
    // The same handle can load again after its ad was used and a Show was refused.
    video->LoadAd(AdRequest{});
    Frames(40);
    video->Show();
    Frames(2);
    // Grants the reward at once, without waiting for the countdown; the ad stays open until it is
    // closed below.
    EXPECT_TRUE(AdNetwork::Get().rewardShowing());
    Frames(1);
    EXPECT_EQ(events, Strings({"loaded", "opening", "reward coins 10"}));
    Frames(400);  // the countdown ending grants nothing more
    EXPECT_TRUE(AdNetwork::Get().closeShowing());
    Frames(1);
    EXPECT_EQ(events, Strings({"loaded", "opening", "reward coins 10", "closed"}));
}

TEST_F(AdClientTest, BannerShowsAtItsPositionAfterLoadingAndHides) {
    struct Case {
        AdPosition position;
        glm::vec2 anchor;  // the corner or edge point of the canvas the strip sits against
    };
    // Anchors are fractions of the canvas from its bottom left corner: Top is halfway across at
    // full height, BottomRight is full width at height zero.
    const Case cases[] = {{AdPosition::Top, {0.5f, 1.0f}},
                          {AdPosition::BottomRight, {1.0f, 0.0f}},
                          {AdPosition::Center, {0.5f, 0.5f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.position));
        events.clear();
        auto banner = std::make_shared<BannerView>(AdNetworkClient::kTestBannerId, AdSize::Banner,
                                                   c.position);
        Listen(*banner);
        banner->OnAdLeavingApplication += [this] { events.push_back("leaving"); };
        banner->LoadAd(AdRequest{});
        EXPECT_FALSE(banner->Visible());
        Frames(40);
        ASSERT_TRUE(banner->Visible());
        SceneObject* strip = banner->Strip()->Get<AdCreative>()->Panel();
        UiRect rect = RectTransform::RectOf(strip);
        EXPECT_EQ(rect.size, glm::vec2(320.0f, 50.0f));
        // For BottomRight this is the strip's left edge plus 320 and its bottom edge plus 0, which
        // must land on the canvas point (width, 0).
        glm::vec2 point = rect.min + c.anchor * rect.size;  // the strip's own matching point
        EXPECT_NEAR(point.x, c.anchor.x * Canvas::Size().x, 0.01f);
        EXPECT_NEAR(point.y, c.anchor.y * Canvas::Size().y, 0.01f);

        UiSystem::Get().Tap(rect.Center());
        Frames(1);
        // One tap on a banner gives the whole sequence within a single frame, and the strip stays
        // up afterwards.
        EXPECT_EQ(events, Strings({"loaded", "opening", "leaving", "closed"}));

        banner->Hide();
        EXPECT_FALSE(banner->Visible());
        // A hidden strip must also stop taking touches, so that the game beneath gets them; Show
        // gives them back to the same strip.
        EXPECT_NE(UiSystem::Get().WidgetAt(rect.Center()), strip);
        banner->Show();
        EXPECT_TRUE(banner->Visible());
        EXPECT_EQ(UiSystem::Get().WidgetAt(rect.Center()), strip);
        banner->Destroy();
        EXPECT_FALSE(banner->Visible());
        Frames(1);
        EXPECT_EQ(Showing(AdCreative::Kind::Banner), nullptr);
    }
    // Each of the three rows loads once and shows twice, which gives 3 requests and 6 shows.
    EXPECT_EQ(Count(AdKind::Banner, AdAction::Request), 3);
    EXPECT_EQ(Count(AdKind::Banner, AdAction::Show), 6);  // on load, and again after each Hide
}

// Four loads are in flight when three of the handles go: two are released, and one banner is
// destroyed while its pointer is still held. Only the kept banner may count its answer.
TEST_F(AdClientTest, DroppedOrDestroyedHandlesHearNothing) {
    int heard = 0;
    auto inter = std::make_shared<InterstitialAd>(AdNetworkClient::kTestInterstitialId);
    auto video = std::make_shared<RewardedAd>(AdNetworkClient::kTestRewardedId);
    auto banner = std::make_shared<BannerView>(AdNetworkClient::kTestBannerId, AdSize::Banner,
                                               AdPosition::Bottom);
    auto kept = std::make_shared<BannerView>(AdNetworkClient::kTestBannerId, AdSize::Banner,
                                             AdPosition::Top);
    inter->OnAdLoaded += [&] { ++heard; };
    video->OnAdLoaded += [&] { ++heard; };
    banner->OnAdLoaded += [&] { ++heard; };
    kept->OnAdLoaded += [&] { ++heard; };
    inter->LoadAd(AdRequest{});
    video->LoadAd(AdRequest{});
    banner->LoadAd(AdRequest{});
    kept->LoadAd(AdRequest{});
    inter.reset();
    video.reset();
    banner->Destroy();
    Frames(60);
    EXPECT_EQ(heard, 1);
    // The kept banner's strip is the one found, so the destroyed banner put none on screen ahead
    // of it.
    EXPECT_EQ(Showing(AdCreative::Kind::Banner), kept->Strip()->Get<AdCreative>());
    EXPECT_FALSE(banner->Visible());

    kept.reset();  // dropped without Destroy: its strip goes too
    Frames(2);
    EXPECT_EQ(Showing(AdCreative::Kind::Banner), nullptr);
}

}  // namespace
}  // namespace bh
