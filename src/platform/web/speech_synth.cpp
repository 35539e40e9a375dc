// The read-aloud in the browser: the page's own speech (Web Speech) says the text with one of the
// browser's voices, so no speech engine is carried in the download. Everything runs on the main
// thread, where the page's speech lives; the page's events are read back once a frame.

#include "platform/audio/speech_synth.h"

#include <emscripten.h>

#include <vector>

#include "platform/web/web_speech_voice.h"

namespace bh {
namespace {

const char* const kUnavailable = "read-aloud is not available in the browser";
// A sentence the page has not begun within this long never will: it has no voice to say it.
constexpr double kStartWaitMs = 2500.0;
// The page's end event can go missing (a voice that hangs): past this the music comes back.
constexpr double kLongestMsPerChar = 250.0;
constexpr double kLongestBaseMs = 5000.0;

// clang-format off
EM_JS(int, SsAvailable, (), {
    return typeof speechSynthesis != "undefined" &&
        typeof SpeechSynthesisUtterance != "undefined" ? 1 : 0;
});

// The voice list as lines of name, tag, default and local; the bytes it needs. (No backslash
// escapes: they do not survive the way the page's code is carried.)
EM_JS(int, SsVoices, (char* out, int size), {
    var tab = String.fromCharCode(9), newline = String.fromCharCode(10);
    var clean = function(s) {
        return String(s || "").split(tab).join(" ").split(newline).join(" ")
            .split(String.fromCharCode(13)).join(" ");
    };
    var list = speechSynthesis.getVoices() || [];
    var lines = [];
    for (var i = 0; i < list.length; ++i) {
        var v = list[i];
        lines.push([clean(v.name), clean(v.lang), v["default"] ? 1 : 0, v.localService ? 1 : 0]
                       .join(tab));
    }
    var text = lines.join(newline);
    stringToUTF8(text, out, size);
    return lengthBytesUTF8(text) + 1;
});

EM_JS(int, SsSpeak, (const char* text, int voice, const char* lang, double rate, double pitch), {
    var s = Module.bhSpeech || (Module.bhSpeech = {next: 1, current: 0});
    // A newer sentence cuts off the one being said (the page would queue it behind).
    if (s.current) {
        s.current = 0;
        speechSynthesis.cancel();
    }
    var id = s.next++;
    var u = new SpeechSynthesisUtterance(UTF8ToString(text));
    u.lang = UTF8ToString(lang);
    u.rate = rate;
    u.pitch = pitch;
    var voices = speechSynthesis.getVoices() || [];
    if (voice >= 0 && voice < voices.length) u.voice = voices[voice];
    // Only the newest sentence's events count: a cut-off one still reports its end later.
    u.onstart = function() { if (s.current == id) s.state = 2; };
    u.onend = function() { if (s.current == id) s.state = 0; };
    u.onerror = function(e) {
        if (s.current != id) return;
        s.state = 0;
        s.fault = e && e.error ? String(e.error) : "synthesis-failed";
    };
    s.current = id;
    s.state = 1;
    s.fault = "";
    s.utterance = u;  // held, so its events are not lost with it
    try {
        speechSynthesis.speak(u);
    } catch (e) {
        s.state = 0;
        s.fault = "synthesis-failed";
    }
    return id;
});

// 0: done (or another sentence's turn), 1: waiting for the voice, 2: talking.
EM_JS(int, SsState, (int id), {
    var s = Module.bhSpeech;
    return s && s.current == id ? s.state : 0;
});

EM_JS(int, SsTakeFault, (int id, char* out, int size), {
    var s = Module.bhSpeech;
    if (!s || s.current != id || !s.fault) return 0;
    stringToUTF8(s.fault, out, size);
    s.fault = "";
    return 1;
});

EM_JS(void, SsCancel, (), {
    var s = Module.bhSpeech;
    if (s) {
        s.current = 0;
        s.utterance = null;
    }
    if (typeof speechSynthesis != "undefined") speechSynthesis.cancel();
});
// clang-format on

std::vector<WebSpeechVoice::Voice> PageVoices() {
    std::vector<char> text(4096);
    int needed = SsVoices(text.data(), int(text.size()));
    if (needed > int(text.size())) {
        text.resize(std::size_t(needed));
        SsVoices(text.data(), int(text.size()));
    }
    return WebSpeechVoice::ParseList(text.data());
}

}  // namespace

SpeechSynth::~SpeechSynth() {
    if (utterance_) SsCancel();
}

void SpeechSynth::Request(const std::string& text) {
    finished_.clear();  // a newer sentence drops what was not yet taken
    Spoken spoken;
    spoken.text = text;
    spoken.madeOn = std::this_thread::get_id();
    if (!SsAvailable()) {
        spoken.error = kUnavailable;
        finished_.push_back(std::move(spoken));
        return;
    }
    // No voice for the game's language yet (the list may still be loading): the browser picks
    // by the language, and a browser with no voice at all never starts it (see TakeFinished).
    const int voice = WebSpeechVoice::Pick(PageVoices(), kLanguage);
    utterance_ = SsSpeak(text.c_str(), voice, kLanguage, WebSpeechVoice::Rate(kWordsPerMinute),
                         WebSpeechVoice::Pitch(kPitch));
    spokenText_ = text;
    startedAt_ = emscripten_get_now();
    longestMs_ = kLongestBaseMs + kLongestMsPerChar * double(text.size());
    spoken.voiced = true;
    finished_.push_back(std::move(spoken));
}

void SpeechSynth::Cancel() {
    finished_.clear();
    if (utterance_) SsCancel();
    utterance_ = 0;
}

bool SpeechSynth::TakeFinished(Spoken* out) {
    if (finished_.empty() && utterance_) NoteFault();
    if (finished_.empty()) return false;
    *out = std::move(finished_.front());
    finished_.pop_front();
    return true;
}

// A fault the page reported, or a sentence it never began, becomes a finished entry with the
// reason, as a failed synthesis is on the desktop.
void SpeechSynth::NoteFault() {
    char code[64] = {};
    std::string fault;
    if (SsTakeFault(utterance_, code, int(sizeof code))) {
        fault = WebSpeechVoice::FaultText(code);
    } else if (SsState(utterance_) == 1 && emscripten_get_now() - startedAt_ > kStartWaitMs) {
        fault = kUnavailable;
        SsCancel();
    } else {
        return;
    }
    Spoken spoken;
    spoken.text = spokenText_;
    spoken.madeOn = std::this_thread::get_id();
    spoken.error = fault;
    if (SsState(utterance_) == 0) utterance_ = 0;
    if (!fault.empty()) finished_.push_back(std::move(spoken));
}

bool SpeechSynth::WaitFinished(double) {
    // The main thread may not block the page: what is finished is known at once.
    if (finished_.empty() && utterance_) NoteFault();
    return !finished_.empty();
}

bool SpeechSynth::Voicing() const {
    if (!utterance_ || emscripten_get_now() - startedAt_ > longestMs_) return false;
    const int state = SsState(utterance_);
    return state == 2 || (state == 1 && emscripten_get_now() - startedAt_ <= kStartWaitMs);
}

}  // namespace bh
