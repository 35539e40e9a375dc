#pragma once
// The analytics events gameplay, the ad mediator and the house ads send through Call_FireBase.
// The numbers are part of the contract: scene bindings and scripts may pass them as plain numbers.

#include <cstdint>

namespace bh {

enum class Analytics_Type : std::int32_t {
    Initialize_FireBase = 0,
    Level_Start_Event = 1,
    Level_Complete_Event = 2,
    Level_Fail_Event = 3,
    Tutorial_Completed_Event = 4,
    Show_Banner_Event = 5,
    Show_Interstitial_Event = 6,
    Show_Interstitial_Event_At_timer = 7,
    Show_RewardedVideo_Event = 8,
    InHouse_Ad_Shown = 9,
    InHouse_Ad_Clicked = 10,
};

}  // namespace bh
