#include "platform/ads/ad_network_client.h"

#include "platform/ads/ad_creative.h"
#include "platform/ads/ad_network.h"
#include "platform/ads/ad_test_network.h"
#include "platform/scene/engine.h"
#include "platform/scene/engine_context.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui_system.h"

namespace bh {

void AdNetworkClient::Initialize(const std::string& appId, std::function<void(int status)> done) {
    (void)appId;  // the test network serves every application
    AdTestNetwork::Get().initialized = true;
    if (done) AdTestNetwork::Get().Post([done = std::move(done)] { done(0); });
}

bool AdNetworkClient::Initialized() {
    return AdTestNetwork::Get().initialized;
}

void AdNetworkClient::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    RegisterUi();  // the creatives are built of widgets
    Registry::Register<AdCreative>("AdCreative");
    // After the UI's input step, so a tap on a close button this frame is answered next frame.
    EngineContext::Wire([] {
        Engine::Get().AddFrameHook(FramePhase::Input, [] { AdTestNetwork::Get().Pump(); });
        AdNetwork::Get().closeShowing = [] { return AdTestNetwork::Get().CloseShowing(); };
        AdNetwork::Get().rewardShowing = [] { return AdTestNetwork::Get().RewardShowing(); };
    });
}

void AdNetworkClient::Reset() {
    AdTestNetwork::Get().Reset();
}

}  // namespace bh
