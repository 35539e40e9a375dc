/*
 * Fills the engine's Registry with the service layer's names: three enumerations as name and
 * number pairs, then seven classes, each under its own C++ name. The ad network client's hooks go
 * in last, after the classes are registered. The pass runs at the first call and is guarded by a
 * static flag, the only state kept here.
 */
#include "services/service_classes.h"

#include "engine/ads.h"
#include "engine/reflection.h"
#include "services/ads_mediator.h"
#include "services/ads_testing_module.h"
#include "services/ads_type.h"
#include "services/ads_with_delay.h"
#include "services/analytics_mediator.h"
#include "services/analytics_type.h"
#include "services/gated_action.h"
#include "services/network_check.h"
#include "services/parental_gate.h"

namespace bh {

void RegisterServiceClasses() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a call made from inside the registration would also return at
    // once instead of registering twice.
    done = true;
    // The number in each pair has to match the enumerator in Ads_Type, since nothing here checks
    // one against the other. The names are plain strings and count exactly as spelled, so changing
    // one also changes what a lookup by name must ask for.
    Registry::RegisterEnum<Ads_Type>("Ads_Type", {{"Initialze_AdMob", 0},
                                                  {"Request_Banner", 1},
                                                  {"Show_Banner", 2},
                                                  {"Hide_Banner", 3},
                                                  {"Stop_Banner", 4},
                                                  {"Request_Interstitial", 5},
                                                  {"Show_Interstitial", 6},
                                                  {"Request_R_Ad", 7},
                                                  {"Show_R_Ad", 8}});
    // Numbered from 0 without gaps, in list order; a new event added at the end leaves the numbers
    // of the existing ones as they are.
    Registry::RegisterEnum<Analytics_Type>("Analytics_Type",
                                           {{"Initialize_FireBase", 0},
                                            {"Level_Start_Event", 1},
                                            {"Level_Complete_Event", 2},
                                            {"Level_Fail_Event", 3},
                                            {"Tutorial_Completed_Event", 4},
                                            {"Show_Banner_Event", 5},
                                            {"Show_Interstitial_Event", 6},
                                            {"Show_Interstitial_Event_At_timer", 7},
                                            {"Show_RewardedVideo_Event", 8},
                                            {"InHouse_Ad_Shown", 9},
                                            {"InHouse_Ad_Clicked", 10}});
    Registry::RegisterEnum<AdPosition>("AdPosition", {{"Top", 0},
                                                      {"Bottom", 1},
                                                      {"TopLeft", 2},
                                                      {"TopRight", 3},
                                                      {"BottomLeft", 4},
                                                      {"BottomRight", 5},
                                                      {"Center", 6}});
    // The type in the angle brackets and the string are given separately, so renaming a class
    // means changing both.
    Registry::Register<Ads_Mediator>("Ads_Mediator");
    Registry::Register<Analytics_Mediator>("Analytics_Mediator");
    Registry::Register<Ads_withDelay>("Ads_withDelay");
    Registry::Register<Ads_Testing_Module>("Ads_Testing_Module");
    Registry::Register<NetworkCheck>("NetworkCheck");
    Registry::Register<ParentalGate>("ParentalGate");
    Registry::Register<GatedAction>("GatedAction");
    // The ad network's frame hooks, creatives and the driver's close and reward taps.
    AdNetworkClient::Install();
}

}  // namespace bh
