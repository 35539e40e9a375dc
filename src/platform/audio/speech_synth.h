#pragma once
// Speech for the game's read-aloud: English text to 16-bit mono PCM at the game's sample rate,
// made on a thread of its own so a frame never waits for a voice. The speech engine is only
// touched from that thread (it is not safe to share). Requests queue; a newer request drops the
// ones not yet started, since only the latest thing on screen is worth saying.
//
// In the browser the page's own speech says the text (src/platform/web/speech_synth.cpp): a
// request starts it at once on the main thread, the finished entry carries no samples but is
// marked `voiced`, and Voicing() tells while the page is still talking.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bh {

class SpeechSynth {
  public:
    // The voice the game asks for: English, a little slower than usual (the listeners are
    // small), friendly and slightly raised (0..100, 50 ordinary).
    static constexpr const char* kLanguage = "en";
    static constexpr int kWordsPerMinute = 145;
    static constexpr int kPitch = 60;

    struct Spoken {
        std::string text;
        std::vector<std::int16_t> samples;  // empty when synthesis failed
        std::string error;
        std::thread::id madeOn;  // the thread that made it (tests)
        bool voiced = false;     // said by the page itself: no samples to play, see Voicing()
    };

    SpeechSynth() = default;
    ~SpeechSynth();  // finishes the sentence being made, then stops
    SpeechSynth(const SpeechSynth&) = delete;
    SpeechSynth& operator=(const SpeechSynth&) = delete;

    // Queues text to speak (the thread starts on the first request).
    void Request(const std::string& text);
    // Drops everything queued and anything made but not yet taken.
    void Cancel();
    // Hands over the next finished sentence, if any.
    bool TakeFinished(Spoken* out);
    // Blocks until something is finished or `seconds` pass (tests and tools).
    bool WaitFinished(double seconds);
    // True while the synth says a text itself (the browser's voice); the desktop's speech plays
    // as samples instead, so there it is always false.
    bool Voicing() const;

  private:
#ifdef BH_WEB
    void NoteFault();

    std::deque<Spoken> finished_;
    std::string spokenText_;  // what the page was last asked to say, for its faults
    int utterance_ = 0;       // the page's number for it; 0 when none
    double startedAt_ = 0.0;  // page clock, ms
    double longestMs_ = 0.0;  // past this the sentence counts as said, end event or not
#else
    void Work();
    void Make(const std::string& text, Spoken* out);

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<std::string> queue_;
    std::deque<Spoken> finished_;
    std::thread thread_;
    std::uint64_t generation_ = 0;  // bumped by Cancel, so a sentence in progress is dropped
    bool stopping_ = false;
    bool engineReady_ = false;  // worker thread only
    bool engineFailed_ = false;
    int engineRate_ = 0;
    std::string engineError_;
#endif
};

}  // namespace bh
