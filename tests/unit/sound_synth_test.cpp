// The synthesised sounds: every clip the game plays is as long as the game expects, clearly
// audible yet never near clipping, free of DC, quiet at its ends (so one-shots do not click and
// loops repeat seamlessly), and the same on every run.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/audio/sound_synth.h"
#include "platform/scene/assets.h"
#include "platform/system/log.h"

namespace bh {
namespace {

constexpr double kFullScale = 32767.0;
const int kPeakLimit = int(kFullScale * std::pow(10.0, -1.0 / 20.0));  // -1 dBFS
const int kQuietEdge = int(kFullScale * 0.01);

struct ClipCase {
    const char* name;
    float seconds;
    bool loop;
};
void PrintTo(const ClipCase& c, std::ostream* os) {
    *os << c.name;
}

const ClipCase kClips[] = {
    {"chime", 0.4f, false},       {"win_jingle", 1.6f, false},     {"flush", 2.2f, false},
    {"baby_cry", 2.0f, true},     {"footsteps", 0.8f, true},       {"page_swipe", 0.3f, false},
    {"click", 0.05f, false},      {"objective_done", 0.7f, false}, {"music_menu", 10.8f, true},
    {"music_level", 12.8f, true},
};

struct Levels {
    int peak = 0;
    double rmsDb = -200.0;
    double mean = 0.0;
};

Levels Measure(const std::vector<std::int16_t>& samples) {
    Levels l;
    double sum = 0.0, squares = 0.0;
    for (std::int16_t s : samples) {
        l.peak = std::max(l.peak, std::abs(int(s)));
        sum += s;
        squares += double(s) * s;
    }
    if (samples.empty()) return l;
    const double n = double(samples.size());
    l.mean = sum / n;
    l.rmsDb = 20.0 * std::log10(std::sqrt(squares / n) / kFullScale + 1e-12);
    return l;
}

int LoudestWithin(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count) {
    int loudest = 0;
    for (std::size_t i = from; i < std::min(samples.size(), from + count); ++i)
        loudest = std::max(loudest, std::abs(int(samples[i])));
    return loudest;
}

class SynthesizedClip : public ::testing::TestWithParam<ClipCase> {
  protected:
    void SetUp() override { Log::SetEcho(false); }
};

TEST_P(SynthesizedClip, HasItsLengthAndSafeAudibleLevels) {
    const ClipCase& c = GetParam();
    AudioClip clip;
    clip.name = c.name;
    ASSERT_TRUE(SoundSynth::Synthesize(c.name, &clip));
    EXPECT_NEAR(clip.length, c.seconds, 0.001f);
    EXPECT_EQ(clip.samples.size(), std::size_t(std::lround(clip.length * SoundSynth::kSampleRate)));
    EXPECT_EQ(SoundSynth::IsLoop(c.name), c.loop);

    const Levels l = Measure(clip.samples);
    EXPECT_LT(l.peak, kPeakLimit);
    EXPECT_GT(l.peak, int(kFullScale * 0.25));  // no quieter than -12 dBFS at its loudest
    EXPECT_GT(l.rmsDb, -35.0);                  // and not a lone spike in silence
    EXPECT_LT(std::fabs(l.mean), kFullScale * 0.001);
}

TEST_P(SynthesizedClip, BeginsAndEndsQuietly) {
    const ClipCase& c = GetParam();
    AudioClip clip;
    SoundSynth::Synthesize(c.name, &clip);
    ASSERT_FALSE(clip.samples.empty());
    const std::vector<std::int16_t>& s = clip.samples;
    EXPECT_LT(std::abs(int(s.front())), kQuietEdge);
    EXPECT_LT(std::abs(int(s.back())), kQuietEdge);
    if (c.loop) {
        // Around the loop point (the last and first 5 ms) the sound is near silence, so the
        // repeat cannot click.
        const std::size_t window = SoundSynth::kSampleRate / 200;
        EXPECT_LT(LoudestWithin(s, 0, window), kQuietEdge);
        EXPECT_LT(LoudestWithin(s, s.size() - window, window), kQuietEdge);
        EXPECT_LT(std::abs(int(s.back()) - int(s.front())), kQuietEdge);
    }
}

TEST_P(SynthesizedClip, IsTheSameEveryTime) {
    AudioClip first, second;
    SoundSynth::Synthesize(GetParam().name, &first);
    SoundSynth::Synthesize(GetParam().name, &second);
    EXPECT_EQ(first.samples, second.samples);
}

INSTANTIATE_TEST_SUITE_P(GameClips, SynthesizedClip, ::testing::ValuesIn(kClips),
                         [](const ::testing::TestParamInfo<ClipCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SoundSynth, ClipsSoundDifferent) {
    std::vector<std::vector<std::int16_t>> made;
    for (const ClipCase& c : kClips) {
        AudioClip clip;
        SoundSynth::Synthesize(c.name, &clip);
        for (const auto& other : made)
            EXPECT_NE(clip.samples, other) << c.name;
        made.push_back(clip.samples);
    }
}

// A maker told to stop leaves the clip as it was; one never told makes the same sound.
TEST(SoundSynth, AMakerToldToStopLeavesTheClipAsItWas) {
    std::atomic<bool> cancel{true};
    AudioClip clip;
    clip.samples = {1, 2, 3};
    EXPECT_FALSE(SoundSynth::Synthesize("music_menu", &clip, cancel));
    EXPECT_EQ(clip.samples, (std::vector<std::int16_t>{1, 2, 3}));
    cancel = false;
    AudioClip reference;
    SoundSynth::Synthesize("music_menu", &reference);
    EXPECT_TRUE(SoundSynth::Synthesize("music_menu", &clip, cancel));
    EXPECT_EQ(clip.samples, reference.samples);
    EXPECT_FLOAT_EQ(clip.length, reference.length);
}

TEST(SoundSynth, UnknownNameGetsAGentleBlip) {
    Log::SetEcho(false);
    Log::Clear();
    AudioClip clip;
    EXPECT_FALSE(SoundSynth::Synthesize("kazoo_solo", &clip));
    const Levels l = Measure(clip.samples);
    EXPECT_GT(clip.length, 0.05f);
    EXPECT_LT(clip.length, 0.5f);
    EXPECT_GT(l.peak, 0);
    EXPECT_LT(l.peak, kPeakLimit);
    ASSERT_FALSE(Log::Lines().empty());
    EXPECT_EQ(Log::Lines().back().level, LogLevel::Warning);
    EXPECT_NE(Log::Lines().back().text.find("kazoo_solo"), std::string::npos);
    EXPECT_FALSE(SoundSynth::Synthesize("chime", nullptr));  // an error line, not a crash
}

TEST(SoundSynth, LibraryFillsTheGamesClipsAndAddsMissingOnes) {
    Log::SetEcho(false);
    const auto keptChime = Assets::FindClip("chime");
    const auto keptClick = Assets::FindClip("click");
    auto listed = std::make_shared<AudioClip>();  // as the clip list declares it: a name, no sound
    listed->name = "chime";
    listed->length = 1.0f;
    Assets::AddClip(listed);

    SoundSynth::SynthesizeLibrary();

    EXPECT_EQ(Assets::FindClip("chime"), listed);  // filled in place: scenes keep their pointers
    EXPECT_NEAR(listed->length, 0.4f, 0.001f);
    EXPECT_FALSE(listed->samples.empty());
    for (const std::string& name : SoundSynth::Names()) {
        const auto clip = Assets::FindClip(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_FALSE(clip->samples.empty()) << name;
        EXPECT_EQ(clip->loop, SoundSynth::IsLoop(name)) << name;
    }
    if (keptChime) Assets::AddClip(keptChime);
    if (keptClick) Assets::AddClip(keptClick);
}

}  // namespace
}  // namespace bh
