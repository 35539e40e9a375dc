#include "menus/main_menu_ui_control.h"

#include "engine/log.h"
#include "engine/scene.h"
#include "services/ads_mediator.h"

namespace bh {
namespace {

// The mediator comes with the scene data; without one the menu still works, it only says why
// nothing happened.
Ads_Mediator* Mediator(const char* wanted) {
    Ads_Mediator* ads = Ads_Mediator::Ads_Mediator_instance.get();
    if (!ads) Log::Warning(std::string("MainMenuUIControl: no Ads_Mediator for ") + wanted);
    return ads;
}

}  // namespace

void MainMenuUIControl::OnFirstFrame() {
    // An interstitial closed in the menus must not lead to the rating prompt.
    Ads_Mediator::Is_level_Completed = false;
    StartSequence(CheckNetSub());
}

TimedSequence MainMenuUIControl::CheckNetSub() {
    co_await Wait(kCheckDelaySeconds);
    if (Ads_Mediator* ads = Mediator("Check_Internet")) ads->Check_Internet();
}

void MainMenuUIControl::PlayButtonPressed() {
    Engine::Get().RequestLoad("CharachterSelection");
}

void MainMenuUIControl::RateusButton() {
    if (Ads_Mediator* ads = Mediator("RateUs")) ads->RateUs();
}

void MainMenuUIControl::MoreAppsButton() {
    if (Ads_Mediator* ads = Mediator("MoreApps")) ads->MoreApps();
}

void MainMenuUIControl::Bind(ClassBinder<MainMenuUIControl>& b) {
    b.Operation("PlayButtonPressed", &MainMenuUIControl::PlayButtonPressed)
        .Operation("RateusButton", &MainMenuUIControl::RateusButton)
        .Operation("MoreAppsButton", &MainMenuUIControl::MoreAppsButton)
        .Operation("CheckNetSub", &MainMenuUIControl::CheckNetSub);
}

}  // namespace bh
