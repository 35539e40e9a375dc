/*
 * Play compares StaticVariables::levelId, which the level pager and the level buttons write, with
 * the stored LevelPrefs. A level above it opens the dialog in place of the buttons; any other
 * raises the loading overlay, may ask for an interstitial and requests GamePlay. The dialog's OK
 * button brings the buttons back.
 */
#include "menus/level_selection_ui_control.h"

#include "core/static_variables.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/storage.h"
#include "services/ads_mediator.h"
#include "services/ads_type.h"

namespace bh {

void LevelSelectionUIControl::OnFirstFrame() {
    // An interstitial closed in the menus must not lead to the rating prompt.
    Ads_Mediator::Is_level_Completed = false;
}

void LevelSelectionUIControl::PlayButtonPressed() {
    const int unlocked = PersistentStore::Main().GetInt(StaticVariables::LevelPrefs);
    // The highest unlocked level is itself playable: with LevelPrefs at 3, level 3 loads and level
    // 4 opens the dialog.
    if (StaticVariables::levelId > unlocked) {
        ShowButtons(false);
        CompletePreviousLevelToUnlockInst->SetActive(true);
        return;
    }
    LoadingScreen->SetActive(true);
    // Until level 1 has been completed once, a new player is not shown an advertisement.
    if (unlocked >= 2) {
        // A missing mediator costs only the advertisement; the level is still requested below.
        if (Ads_Mediator* ads = Ads_Mediator::Ads_Mediator_instance.get())
            ads->Call_AbMob(Ads_Type::Show_Interstitial);
        else
            Log::Warning("LevelSelectionUIControl: no Ads_Mediator to show an interstitial");
    }
    Engine::Get().RequestLoad("GamePlay");
}

void LevelSelectionUIControl::CompletePreviousLevelInstOKPressed() {
    ShowButtons(true);
    CompletePreviousLevelToUnlockInst->SetActive(false);
}

void LevelSelectionUIControl::BackButtonPressed() {
    LoadingScreen->SetActive(true);
    Engine::Get().RequestLoad("CharachterSelection");
}

// The dialog's opening and closing pass opposite values; a button added to this list is then
// hidden and restored with the others.
void LevelSelectionUIControl::ShowButtons(bool shown) {
    PlayButton->SetActive(shown);
    BackButton->SetActive(shown);
    WatchVideoButton->SetActive(shown);
}

void LevelSelectionUIControl::Bind(ClassBinder<LevelSelectionUIControl>& b) {
    using C = LevelSelectionUIControl;
    b.Field("LoadingScreen", &C::LoadingScreen)
        .Field("CompletePreviousLevelToUnlockInst", &C::CompletePreviousLevelToUnlockInst)
        .Field("BackButton", &C::BackButton)
        .Field("WatchVideoButton", &C::WatchVideoButton)
        .Field("PlayButton", &C::PlayButton)
        .Operation("PlayButtonPressed", &C::PlayButtonPressed)
        .Operation("CompletePreviousLevelInstOKPressed", &C::CompletePreviousLevelInstOKPressed)
        .Operation("BackButtonPressed", &C::BackButtonPressed);
}

}  // namespace bh
