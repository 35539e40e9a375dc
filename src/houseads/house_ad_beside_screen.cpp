/*
 * On being disabled, goes from the catalogue singleton to the panel animation on its object and
 * runs the close handler if adPanel is active; a missing link ends it quietly.
 */
#include "houseads/house_ad_beside_screen.h"

#include "engine/scene.h"
#include "houseads/house_ad_server_data.h"
#include "houseads/show_house_ad_animation.h"

namespace bh {

void HouseAdBesideScreen::OnDisable() {
    HouseAdServerData* catalogue = HouseAdServerData::HouseAd_instance.get();
    if (!catalogue) return;
    ShowHouseAdAnimation* panel = catalogue->Owner()->Get<ShowHouseAdAnimation>();
    if (panel && panel->adPanel && panel->adPanel->ActiveInScene()) panel->OnCloseBtnClick();
}

void HouseAdBesideScreen::Bind(ClassBinder<HouseAdBesideScreen>&) {}

}  // namespace bh
