/*
 * Turns widget events into speech: showing, a changed text, a press, a tap and focus all end in
 * Speak. It remembers the words it was asked to say, and the frame check compares against them, so
 * a steady text is said once.
 */
#include "core/read_aloud.h"

#include "core/game_settings.h"

#include "engine/audio.h"
#include "engine/ui.h"

namespace bh {

bool ReadAloud::Enabled() {
    return GameSettings::ReadAloud();
}

Text* ReadAloud::FindText() const {
    if (Text* own = Owner()->Get<Text>()) return own;
    return Owner()->GetInChildren<Text>();
}

std::string ReadAloud::Words() const {
    if (!Phrase.empty()) return Phrase;
    const Text* text = FindText();
    return text ? text->GetText() : std::string();
}

void ReadAloud::Speak() {
    // Remembered even while read-aloud is off; otherwise switching it on would make OnFrame speak
    // a text that has long been showing.
    lastSpoken_ = Words();
    if (!Enabled()) return;
    GameAudio::Get().Speak(lastSpoken_);
}

void ReadAloud::OnCreate() {
    if (Text* text = Owner()->Get<Text>(); text && SpeakOnTap) text->raycastTarget = true;
}

void ReadAloud::OnEnable() {
    if (SpeakOnShow) Speak();
}

void ReadAloud::OnFrame() {
    if (SpeakOnShow && Words() != lastSpoken_) Speak();
}

void ReadAloud::OnPointerDown(const PointerEvent&) {
    if (SpeakOnPress) Speak();
}

void ReadAloud::OnPointerClick(const PointerEvent&) {
    // With SpeakOnPress the pointer going down has already spoken, so the click stays silent.
    if (SpeakOnTap && !SpeakOnPress) Speak();
}

void ReadAloud::OnFocus() {
    Speak();
}

void ReadAloud::Bind(ClassBinder<ReadAloud>& b) {
    b.Field("Phrase", &ReadAloud::Phrase)
        .Field("SpeakOnShow", &ReadAloud::SpeakOnShow)
        .Field("SpeakOnTap", &ReadAloud::SpeakOnTap)
        .Field("SpeakOnPress", &ReadAloud::SpeakOnPress)
        .Operation("Speak", &ReadAloud::Speak);
}

}  // namespace bh
