#pragma once
// How the game's read-aloud voice is asked of the page's own speech (the browser's voices): the
// desktop voice's pace and pitch in the page's terms, the browser voice that speaks the game's
// language, and what the page's speech faults mean to the player. Plain logic, no browser in it.

#include <string>
#include <vector>

namespace bh {

class WebSpeechVoice {
  public:
    struct Voice {
        std::string name;
        std::string lang;  // a language tag, "en-GB"
        bool isDefault = false;
        bool local = false;  // made on the device, so it speaks offline too
    };

    // The page's rate: 1 is the browser's ordinary pace, near 175 words a minute; 0.1..10.
    static double Rate(int wordsPerMinute);
    // The page's pitch: 0..2 with 1 ordinary, from the desktop's 0..100 with 50 ordinary.
    static double Pitch(int pitch);
    // True when a voice's tag is the language or one of its regions ("en", "en-US", "en_GB").
    static bool Speaks(const std::string& voiceLang, const std::string& language);
    // The voice to use, by its place in the list; -1 when none speaks the language. Voices on the
    // device come first (the game also plays offline), then the browser's default, then order.
    static int Pick(const std::vector<Voice>& voices, const std::string& language);
    // The page's voice list as lines of name, tag, default and local (1 or 0), tab-separated.
    static std::vector<Voice> ParseList(const std::string& text);
    // What a speech fault the page reports means; empty when it is none (the sentence was cut
    // off by a newer one or stopped).
    static std::string FaultText(const std::string& code);
};

}  // namespace bh
