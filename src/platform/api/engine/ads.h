#pragma once
// Advertising: the ad network client, its banner, interstitial and rewarded-video handles and
// the events they report.
//
// Part of the game's view of the engine (src/platform/api/engine/): the game's folders include
// only these headers. To offer the game another engine header, add its #include line to the
// header of its subsystem (for a new subsystem, add a header here and a row to the table in
// docs/architecture.md).
// Engine headers include one another by paths relative to themselves, as these do.

#include "../../ads/ad_event.h"
#include "../../ads/ad_network_client.h"
#include "../../ads/banner_view.h"
#include "../../ads/interstitial_ad.h"
#include "../../ads/rewarded_ad.h"
