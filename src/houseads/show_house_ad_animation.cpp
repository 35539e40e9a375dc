/*
 * Opening activates the object in adPanel and then sets the ShowPanel trigger on its Animator.
 * Closing sets HidePanel, asks a HouseAdServerData on the same owner for its next ad and
 * deactivates the panel, all in one call. A missing panel is logged as an error when opening and
 * passed over quietly when closing.
 */
#include "houseads/show_house_ad_animation.h"

#include "engine/animation.h"
#include "engine/log.h"
#include "houseads/house_ad_server_data.h"

namespace bh {

void ShowHouseAdAnimation::OnOpenBtnClick() {
    if (!adPanel) {
        Log::Error("ShowHouseAdAnimation on " + Owner()->Path() + " has no adPanel to open");
        return;
    }
    adPanel->SetActive(true);
    Trigger("ShowPanel");
    Log::Info("open");
}

void ShowHouseAdAnimation::OnCloseBtnClick() {
    Trigger("HidePanel");
    // The catalogue on this object looks for the next ad at once; the list variant has no
    // catalogue and nothing to look for.
    if (auto* catalogue = Owner()->Get<HouseAdServerData>()) catalogue->LoadHouseAd();
    DisableAd();
}

void ShowHouseAdAnimation::DisableAd() {
    if (adPanel) adPanel->SetActive(false);
}

void ShowHouseAdAnimation::Trigger(const char* name) {
    if (!adPanel) return;
    // The Animator is looked up at each call, so nothing is kept that could outlive the panel.
    if (auto* animator = adPanel->Get<Animator>())
        animator->SetTrigger(name);
    else
        Log::Error("ShowHouseAdAnimation: the panel " + adPanel->Path() + " has no Animator");
}

void ShowHouseAdAnimation::Bind(ClassBinder<ShowHouseAdAnimation>& b) {
    b.Field("adPanel", &ShowHouseAdAnimation::adPanel)
        .Operation("OnOpenBtnClick", &ShowHouseAdAnimation::OnOpenBtnClick)
        .Operation("OnCloseBtnClick", &ShowHouseAdAnimation::OnCloseBtnClick)
        .Operation("DisableAd", &ShowHouseAdAnimation::DisableAd);
}

}  // namespace bh
