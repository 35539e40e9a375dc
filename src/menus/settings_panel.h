#pragma once
// The settings screen, opened from the main menu and the pause screen: music and sound volumes
// with minus and plus buttons and a row of dots a child can read, read-aloud on or off, and a
// progress reset that asks "are you sure?" and then waits behind the parental gate. Every change
// is stored and heard at once.

#include <string>

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class Text;

class SettingsPanel : public Behaviour {
  public:
    Ref<SceneObject> Panel;                    // scene: the screen, hidden until opened
    Ref<SceneObject> ConfirmPanel;             // scene: "start again?" over the screen
    Ref<Text> MusicDots;                       // scene: the music volume as dots
    Ref<Text> SoundDots;                       // scene: the sound volume as dots
    Ref<Text> ReadAloudLabel;                  // scene: "ON" or "OFF"
    std::string AfterResetScene = "MainMenu";  // scene: where a reset progress starts again

    static constexpr const char* kTemplateName = "SettingsPanel";

    // Opens the screen of the loaded scenes, made from its template the first time: the main
    // menu's and the pause screen's buttons need no screen object of their own in the scene.
    static void ShowSettings();

    void Open();
    void Close();
    void MusicUp();
    void MusicDown();
    void SoundUp();
    void SoundDown();
    void ToggleReadAloud();
    void AskReset();
    void CancelReset();
    // Behind the confirmation and the parental gate.
    void ResetProgress();

    // A volume as filled and empty dots, one per step ("●●●○○○○○○○").
    static std::string Dots(int volume);

    static void Bind(ClassBinder<SettingsPanel>& b);

  private:
    void ShowValues();
};

}  // namespace bh
