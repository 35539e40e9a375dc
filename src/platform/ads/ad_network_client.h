#pragma once
// The ad network client the game talks to, served by the built-in test network: loads finish
// after AdNetwork::Get().latency seconds of unscaled time, the public test unit ids fill (unless
// AdNetwork::Get().fill is off), unknown ids and an offline device fail with a message. Every
// event reaches the game on the main thread, in a later frame than the call that caused it.
//
// Handles are held by the game as std::shared_ptr; pending work only keeps weak references, so
// dropping a handle mid-load is safe and the dropped handle hears nothing more.

#include <functional>
#include <string>

#include "ad_event.h"
#include "banner_view.h"
#include "interstitial_ad.h"
#include "rewarded_ad.h"

namespace bh {

class AdNetworkClient {
  public:
    static constexpr const char* kTestBannerId = "babyhouse-test/banner";
    static constexpr const char* kTestInterstitialId = "babyhouse-test/interstitial";
    static constexpr const char* kTestRewardedId = "babyhouse-test/rewarded-video";

    // `done` runs on the main thread in a later frame with status 0.
    static void Initialize(const std::string& appId, std::function<void(int status)> done = {});
    static bool Initialized();
    // Frame hooks, the creative component and the driver's close/reward taps; idempotent.
    static void Install();
    // Tests: no ad showing, no load or event pending, not initialised.
    static void Reset();
};

}  // namespace bh
