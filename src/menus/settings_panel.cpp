/*
 * Each button operation changes one setting through GameSettings and then calls ShowValues, which
 * reads the settings back and rewrites the readouts. The panel keeps no copy of a setting, so it
 * shows what GameSettings reports. ShowSettings is the way in from outside: it finds a live panel
 * or makes one, then calls Open. A reset takes two steps, AskReset to show the question and
 * ResetProgress to carry it out.
 */
#include "menus/settings_panel.h"

#include "core/game_settings.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace bh {
namespace {

void Show(const Ref<SceneObject>& object, bool show) {
    if (object) object->SetActive(show);
}

}  // namespace

// The row is kMaxVolume dots long whatever the volume: with ten steps, 3 gives three filled and
// seven empty. Zero or less leaves them all empty, and a volume over the maximum fills them all.
std::string SettingsPanel::Dots(int volume) {
    std::string dots;
    for (int i = 1; i <= GameSettings::kMaxVolume; ++i)
        dots += i <= volume ? "\u25CF" : "\u25CB";
    return dots;
}

void SettingsPanel::ShowSettings() {
    // A panel whose owner is already marked for destruction is passed over, since it would vanish
    // soon after opening.
    for (SettingsPanel* panel : Engine::Get().AllOf<SettingsPanel>())
        if (panel->Owner() && !panel->Owner()->IsDestroyPending()) return panel->Open();
    SceneObject* made = Engine::Get().Instantiate(kTemplateName);
    if (SettingsPanel* panel = made ? made->Get<SettingsPanel>() : nullptr)
        panel->Open();
    else
        Log::Error("The settings screen could not be made");
}

void SettingsPanel::Open() {
    ShowValues();
    // A confirmation left up from an earlier visit must not come back with the screen.
    Show(ConfirmPanel, false);
    Show(Panel, true);
}

void SettingsPanel::Close() {
    Show(ConfirmPanel, false);
    Show(Panel, false);
}

void SettingsPanel::MusicUp() {
    // No limit is applied here: at kMaxVolume the setter is handed one more than that.
    GameSettings::SetMusicVolume(GameSettings::MusicVolume() + 1);
    ShowValues();
}

void SettingsPanel::MusicDown() {
    GameSettings::SetMusicVolume(GameSettings::MusicVolume() - 1);
    ShowValues();
}

void SettingsPanel::SoundUp() {
    GameSettings::SetSoundVolume(GameSettings::SoundVolume() + 1);
    ShowValues();
}

void SettingsPanel::SoundDown() {
    GameSettings::SetSoundVolume(GameSettings::SoundVolume() - 1);
    ShowValues();
}

void SettingsPanel::ToggleReadAloud() {
    GameSettings::SetReadAloud(!GameSettings::ReadAloud());
    ShowValues();
}

void SettingsPanel::AskReset() {
    Show(ConfirmPanel, true);
}

void SettingsPanel::CancelReset() {
    Show(ConfirmPanel, false);
}

void SettingsPanel::ResetProgress() {
    // Closing comes first, so the screen is gone even when the reset fails and no scene is loaded.
    Close();
    if (!GameSettings::ResetProgress()) return;  // the store said why
    // Everything on screen was drawn from the old progress: start again from the menu.
    Engine::Get().RequestLoad(AfterResetScene);
}

void SettingsPanel::ShowValues() {
    if (MusicDots) MusicDots->SetText(Dots(GameSettings::MusicVolume()));
    if (SoundDots) SoundDots->SetText(Dots(GameSettings::SoundVolume()));
    if (ReadAloudLabel) ReadAloudLabel->SetText(GameSettings::ReadAloud() ? "ON" : "OFF");
}

// ShowSettings is bound as static because it has to work before any panel exists.
void SettingsPanel::Bind(ClassBinder<SettingsPanel>& b) {
    b.Field("Panel", &SettingsPanel::Panel)
        .Field("ConfirmPanel", &SettingsPanel::ConfirmPanel)
        .Field("MusicDots", &SettingsPanel::MusicDots)
        .Field("SoundDots", &SettingsPanel::SoundDots)
        .Field("ReadAloudLabel", &SettingsPanel::ReadAloudLabel)
        .Field("AfterResetScene", &SettingsPanel::AfterResetScene)
        .Operation("Open", &SettingsPanel::Open)
        .StaticOperation("ShowSettings", &SettingsPanel::ShowSettings)
        .Operation("Close", &SettingsPanel::Close)
        .Operation("MusicUp", &SettingsPanel::MusicUp)
        .Operation("MusicDown", &SettingsPanel::MusicDown)
        .Operation("SoundUp", &SettingsPanel::SoundUp)
        .Operation("SoundDown", &SettingsPanel::SoundDown)
        .Operation("ToggleReadAloud", &SettingsPanel::ToggleReadAloud)
        .Operation("AskReset", &SettingsPanel::AskReset)
        .Operation("CancelReset", &SettingsPanel::CancelReset)
        .Operation("ResetProgress", &SettingsPanel::ResetProgress);
}

}  // namespace bh
