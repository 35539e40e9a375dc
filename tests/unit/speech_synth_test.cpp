// Read-aloud speech: English text becomes audible PCM at the game's rate, made on the speech
// thread and never on the caller's; a newer request or a cancel drops what is no longer wanted.
#include "platform/audio/speech_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/audio/sound_synth.h"

namespace bh {
namespace {

constexpr double kWait = 30.0;  // seconds; a loaded machine may be slow to start the voice

double RmsOf(const std::vector<std::int16_t>& samples) {
    double squares = 0.0;
    for (std::int16_t s : samples)
        squares += double(s) * s;
    return samples.empty() ? 0.0 : std::sqrt(squares / double(samples.size()));
}

TEST(SpeechSynthTest, SpeaksAloudOffTheCallersThread) {
    struct Case {
        const char* text;
        double shortest;  // seconds of speech at the least
    };
    const Case cases[] = {{"Play", 0.2},
                          {"Well done! You did it!", 0.8},
                          {"Take the baby to the washbasin and wash his hands.", 1.5}};
    SpeechSynth synth;
    for (const Case& c : cases) {
        synth.Request(c.text);
        ASSERT_TRUE(synth.WaitFinished(kWait)) << c.text;
        SpeechSynth::Spoken spoken;
        ASSERT_TRUE(synth.TakeFinished(&spoken));
        EXPECT_EQ(spoken.text, c.text);
        EXPECT_TRUE(spoken.error.empty()) << spoken.error;
        EXPECT_NE(spoken.madeOn, std::this_thread::get_id());
        const double seconds = double(spoken.samples.size()) / SoundSynth::kSampleRate;
        EXPECT_GT(seconds, c.shortest) << c.text;
        EXPECT_LT(seconds, 10.0) << c.text;
        EXPECT_GT(RmsOf(spoken.samples), 300.0) << c.text << ": the speech is silent";
    }
}

TEST(SpeechSynthTest, ANewerRequestOrACancelDropsTheOldOnes) {
    SpeechSynth synth;
    synth.Request("One");
    ASSERT_TRUE(synth.WaitFinished(kWait));
    synth.Cancel();  // made, not taken: dropped
    SpeechSynth::Spoken spoken;
    EXPECT_FALSE(synth.TakeFinished(&spoken));

    // Requests made faster than speech is made: at most the first and always the last are said.
    const std::string first =
        "A long first sentence, so that the others both arrive while it is being made, as a "
        "child tapping quickly through the menus would have them.";
    synth.Request(first);
    synth.Request("second");
    synth.Request("third");
    std::vector<std::string> said;
    while (said.empty() || said.back() != "third") {
        ASSERT_TRUE(synth.WaitFinished(kWait));
        while (synth.TakeFinished(&spoken))
            said.push_back(spoken.text);
    }
    EXPECT_LE(said.size(), 2u);
    EXPECT_EQ(std::count(said.begin(), said.end(), "second"), 0);
}

}  // namespace
}  // namespace bh
