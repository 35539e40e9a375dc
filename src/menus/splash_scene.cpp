/*
 * The first frame records the network state, turns off display sleep and starts a timed sequence
 * that requests the menu; the recorded state does not hold up or change that load.
 */
#include "menus/splash_scene.h"

#include "core/static_variables.h"
#include "engine/device.h"
#include "engine/net.h"
#include "engine/scene.h"

namespace bh {

void SplashScene::OnFirstFrame() {
    InternetCheck();
    Device::SetSleepTimeout(kNeverSleep);
    StartSequence(SplashCo());
}

void SplashScene::InternetCheck() {
    Reachability reach = Network::InternetReachability();
    StaticVariables::NetConnected = reach == Reachability::ReachableViaCarrierDataNetwork ||
                                    reach == Reachability::ReachableViaLocalAreaNetwork;
}

TimedSequence SplashScene::SplashCo() {
    // The wait suspends only this sequence, so frames keep running during the pause.
    co_await Wait(kSplashSeconds);
    Engine::Get().RequestLoad("MainMenu");
}

void SplashScene::Bind(ClassBinder<SplashScene>& b) {
    b.Operation("InternetCheck", &SplashScene::InternetCheck)
        .Operation("SplashCo", &SplashScene::SplashCo);
}

}  // namespace bh
