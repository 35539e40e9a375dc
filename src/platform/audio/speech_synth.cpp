/*
 * Turns text into samples on one worker thread, which is the only one to call the speech engine.
 * Request leaves a text in the queue, Work takes it out and has Make voice it, and the result
 * waits in the finished list until TakeFinished collects it. One mutex guards both lists, the
 * generation count and the stop flag; it is released while Make runs, so callers don't wait for
 * synthesis.
 */
#include "platform/audio/speech_synth.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/audio/sound_synth.h"

namespace bh {
namespace {

constexpr int kSynthBufferMs = 200;

// The engine calls this with each piece of sound; `user_data` is the vector Make passed to
// espeak_Synth. Returning 0 tells the engine to carry on.
int CollectSamples(short* wav, int count, espeak_EVENT* events) {
    if (!wav || count <= 0 || !events) return 0;
    auto* out = static_cast<std::vector<std::int16_t>*>(events->user_data);
    if (out) out->insert(out->end(), wav, wav + count);
    return 0;
}

// Linear interpolation to the game's rate: speech has little above 8 kHz, so it is enough.
std::vector<std::int16_t> Resample(const std::vector<std::int16_t>& in, int fromRate) {
    if (fromRate == SoundSynth::kSampleRate || in.empty()) return in;
    const double step = double(fromRate) / SoundSynth::kSampleRate;
    // From 22050 Hz the step is 0.5, so 3 samples become 6; the last one reads at 2.5, where
    // `next` is clamped to index 2 and the final sample repeats.
    const std::size_t count = std::size_t(double(in.size()) / step);
    std::vector<std::int16_t> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double at = double(i) * step;
        const std::size_t k = std::min(in.size() - 1, std::size_t(at));
        const std::size_t next = std::min(in.size() - 1, k + 1);
        const double f = at - double(k);
        out[i] = std::int16_t(std::lround(in[k] * (1.0 - f) + in[next] * f));
    }
    return out;
}

}  // namespace

SpeechSynth::~SpeechSynth() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    // The lock is released before the join, because the worker needs it to see `stopping_` and
    // leave.
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SpeechSynth::Request(const std::string& text) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only waiting texts are dropped: a sentence already being made still finishes and is
        // delivered, unless Cancel is called.
        queue_.clear();
        queue_.push_back(text);
        if (!thread_.joinable()) thread_ = std::thread([this] { Work(); });
    }
    wake_.notify_one();
}

void SpeechSynth::Cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
    finished_.clear();
    ++generation_;
}

bool SpeechSynth::TakeFinished(Spoken* out) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (finished_.empty()) return false;
    *out = std::move(finished_.front());
    finished_.pop_front();
    return true;
}

bool SpeechSynth::Voicing() const {
    return false;  // the samples play on the game's speech source
}

bool SpeechSynth::WaitFinished(double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    return done_.wait_for(lock, std::chrono::duration<double>(seconds),
                          [this] { return !finished_.empty(); });
}

void SpeechSynth::Work() {
    for (;;) {
        std::string text;
        std::uint64_t generation = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) break;
            text = std::move(queue_.front());
            queue_.pop_front();
            // Taken under the same lock as the text, so a Cancel from here on makes the numbers
            // differ and the result is discarded below.
            generation = generation_;
        }
        Spoken spoken;
        Make(text, &spoken);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (generation != generation_ || stopping_) continue;  // cancelled meanwhile
            finished_.push_back(std::move(spoken));
        }
        done_.notify_all();
    }
    if (engineReady_) espeak_Terminate();
}

void SpeechSynth::Make(const std::string& text, Spoken* out) {
    out->text = text;
    out->madeOn = std::this_thread::get_id();
    // The engine starts with the first text. A failure is remembered, so later texts get the same
    // error without another try.
    if (!engineReady_ && !engineFailed_) {
        engineRate_ = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kSynthBufferMs, nullptr,
                                        espeakINITIALIZE_DONT_EXIT);
        if (engineRate_ <= 0) {
            engineFailed_ = true;
            engineError_ = "the speech engine could not start (is espeak-ng-data installed?)";
        } else if (espeak_SetVoiceByName(kLanguage) != EE_OK) {
            engineFailed_ = true;
            engineError_ = "the speech engine has no English voice";
        } else {
            espeak_SetSynthCallback(CollectSamples);
            espeak_SetParameter(espeakRATE, kWordsPerMinute, 0);
            espeak_SetParameter(espeakPITCH, kPitch, 0);
            engineReady_ = true;
        }
    }
    if (!engineReady_) {
        out->error = engineError_;
        return;
    }
    std::vector<std::int16_t> raw;
    // The size counts the closing zero. In synchronous mode the call returns after the last
    // callback, so the local `raw` outlives its use.
    const espeak_ERROR result = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, &raw);
    if (result != EE_OK) {
        out->error = "the speech engine refused the text";
        return;
    }
    out->samples = Resample(raw, engineRate_);
    if (out->samples.empty()) out->error = "the speech engine made no sound";
}

}  // namespace bh
