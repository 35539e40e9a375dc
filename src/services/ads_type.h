#pragma once
// What gameplay and menus can ask of the ad mediator through Call_AbMob. The numbers are part of
// the contract: scene bindings and scripts may pass them as plain numbers.

#include <cstdint>

namespace bh {

enum class Ads_Type : std::int32_t {
    Initialze_AdMob = 0,
    Request_Banner = 1,
    Show_Banner = 2,
    Hide_Banner = 3,
    Stop_Banner = 4,
    Request_Interstitial = 5,
    Show_Interstitial = 6,
    Request_R_Ad = 7,
    Show_R_Ad = 8,
};

}  // namespace bh
