#pragma once
// Reads a widget aloud for children who cannot read yet: a message when it shows and whenever its
// text changes while shown, again when it is tapped, and a button's name when it is pressed or
// reached with the keyboard or a gamepad. The words are `Phrase`, or else the Text on the object
// (or the first one below it). Nothing is said while the player has read-aloud switched off.

#include <string>

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class Text;

class ReadAloud : public Behaviour {
  public:
    std::string Phrase;
    bool SpeakOnShow = true;    // a message: said when it appears or changes
    bool SpeakOnTap = true;     // said again when tapped (its text becomes a touch target)
    bool SpeakOnPress = false;  // a button: said as the finger goes down on it

    // The player's read-aloud switch (on unless switched off).
    static bool Enabled();

    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerClick(const PointerEvent& e) override;
    void OnFocus() override;

    void Speak();
    std::string Words() const;

    static void Bind(ClassBinder<ReadAloud>& b);

  private:
    Text* FindText() const;
    std::string lastSpoken_;
};

}  // namespace bh
