/*
 * Holds the rules for speaking through the browser: converting pace and pitch, choosing a voice
 * and wording faults. ParseList turns the page's text into voices, and Pick chooses among them
 * with Speaks as its language test.
 */
#include "platform/web/web_speech_voice.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace bh {
namespace {

constexpr double kOrdinaryWordsPerMinute = 175.0;
constexpr int kOrdinaryPitch = 50;

std::string Lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// 350 words a minute gives 2.0, while 10 would give about 0.06 and is raised to 0.1.
double WebSpeechVoice::Rate(int wordsPerMinute) {
    return std::clamp(double(wordsPerMinute) / kOrdinaryWordsPerMinute, 0.1, 10.0);
}

double WebSpeechVoice::Pitch(int pitch) {
    return std::clamp(double(pitch) / kOrdinaryPitch, 0.0, 2.0);
}

bool WebSpeechVoice::Speaks(const std::string& voiceLang, const std::string& language) {
    if (language.empty()) return false;
    const std::string tag = Lower(voiceLang), wanted = Lower(language);
    if (tag.size() < wanted.size() || tag.compare(0, wanted.size(), wanted) != 0) return false;
    // The character after the match must be a separator, so "en" accepts "en-US" but not a longer
    // code such as "eng".
    return tag.size() == wanted.size() || tag[wanted.size()] == '-' || tag[wanted.size()] == '_';
}

int WebSpeechVoice::Pick(const std::vector<Voice>& voices, const std::string& language) {
    int best = -1, bestScore = -1;
    for (std::size_t i = 0; i < voices.size(); ++i) {
        const Voice& v = voices[i];
        if (!Speaks(v.lang, language)) continue;
        // Being local outweighs being the default: a local voice scores 2, a default that is not
        // local 1, and one that is both 3.
        const int score = (v.local ? 2 : 0) + (v.isDefault ? 1 : 0);
        // Strictly greater, so the earlier voice wins a tie.
        if (score > bestScore) {
            best = int(i);
            bestScore = score;
        }
    }
    return best;
}

std::vector<WebSpeechVoice::Voice> WebSpeechVoice::ParseList(const std::string& text) {
    std::vector<Voice> voices;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, '\t'))
            fields.push_back(cell);
        if (fields.size() != 4) continue;  // not a voice line: skipped, never half-read
        voices.push_back({fields[0], fields[1], fields[2] == "1", fields[3] == "1"});
    }
    return voices;
}

std::string WebSpeechVoice::FaultText(const std::string& code) {
    if (code == "interrupted" || code == "canceled") return std::string();
    if (code == "not-allowed")
        return "the browser lets the page speak only after the player has touched it";
    return "read-aloud is not available in the browser";
}

}  // namespace bh
