/*
 * Puts four house-ad classes into the Registry, each under its own name as text; the static flag
 * is set before the first registration, so later calls return at once.
 */
#include "houseads/house_ad_classes.h"

#include "engine/reflection.h"
#include "houseads/house_ad_beside_screen.h"
#include "houseads/house_ad_data.h"
#include "houseads/house_ad_server_data.h"
#include "houseads/show_house_ad_animation.h"

namespace bh {

void RegisterHouseAdClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry::Register<HouseAdServerData>("HouseAdServerData");
    Registry::Register<ShowHouseAdAnimation>("ShowHouseAdAnimation");
    Registry::Register<HouseAdData>("HouseAdData");
    Registry::Register<HouseAdBesideScreen>("HouseAdBesideScreen");
}

}  // namespace bh
