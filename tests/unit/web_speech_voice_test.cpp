// The browser's read-aloud voice: the game's pace and pitch in the page's terms, the voice that
// speaks English chosen from what the browser offers, and the page's faults told apart from a
// sentence merely cut off by a newer one.
#include <gtest/gtest.h>

#include "platform/audio/speech_synth.h"
#include "platform/web/web_speech_voice.h"

namespace bh {
namespace {

using Voice = WebSpeechVoice::Voice;

TEST(WebSpeechVoiceTest, PaceAndPitchAreTheDesktopVoicesInThePagesTerms) {
    // Rate behaves as words per minute divided by 175, so the expected 145.0 / 175.0 below is
    // about 0.83, a little slower than the browser's ordinary pace.
    EXPECT_NEAR(WebSpeechVoice::Rate(175), 1.0, 1e-9);  // the browser's ordinary pace
    EXPECT_NEAR(WebSpeechVoice::Rate(SpeechSynth::kWordsPerMinute), 145.0 / 175.0, 1e-9);
    EXPECT_LT(WebSpeechVoice::Rate(SpeechSynth::kWordsPerMinute), 1.0);  // slower for the small
    // 0 and 100000 would divide out to 0 and about 571, so these two lines pin the clamp at both
    // ends, 0.1 and 10.
    EXPECT_DOUBLE_EQ(WebSpeechVoice::Rate(0), 0.1);                      // the page's range
    EXPECT_DOUBLE_EQ(WebSpeechVoice::Rate(100000), 10.0);
    // Pitch 50 is the midpoint and maps to 1.0, which makes the scale pitch / 50; -5 and 300 fall
    // outside it and are held at 0 and 2.
    EXPECT_NEAR(WebSpeechVoice::Pitch(50), 1.0, 1e-9);
    EXPECT_NEAR(WebSpeechVoice::Pitch(SpeechSynth::kPitch), 1.2, 1e-9);
    EXPECT_DOUBLE_EQ(WebSpeechVoice::Pitch(100), 2.0);
    EXPECT_DOUBLE_EQ(WebSpeechVoice::Pitch(-5), 0.0);
    EXPECT_DOUBLE_EQ(WebSpeechVoice::Pitch(300), 2.0);
}

TEST(WebSpeechVoiceTest, LanguageTagsMatchTheLanguageAndItsRegionsOnly) {
    struct Case {
        const char* tag;
        bool speaks;
    };
    // Case is ignored and either '-' or '_' may open the region. A longer word such as "eng", a
    // match later in the tag as in "de-en", and a leading space are all refused.
    const Case cases[] = {{"en", true},     {"en-US", true}, {"EN-gb", true}, {"en_AU", true},
                          {"eng", false},   {"e", false},    {"", false},     {"fr-FR", false},
                          {"de-en", false}, {" en", false}};
    for (const Case& c : cases)
        EXPECT_EQ(WebSpeechVoice::Speaks(c.tag, "en"), c.speaks) << '"' << c.tag << '"';
    // An empty wanted language matches nothing, although it is a prefix of every tag.
    EXPECT_FALSE(WebSpeechVoice::Speaks("en-US", ""));
}

TEST(WebSpeechVoiceTest, PicksAnEnglishVoiceOnTheDeviceBeforeTheDefault) {
    // Fields are name, language tag, default flag, local flag. The German voice has both flags
    // set, so it would win if language were not checked first.
    const std::vector<Voice> voices = {
        {"Deutsch", "de-DE", true, true},        {"Online English", "en-US", true, false},
        {"Local English", "en-GB", false, true}, {"Local Default English", "en-AU", true, true},
        {"Another Local", "en-IE", false, true},
    };
    EXPECT_EQ(WebSpeechVoice::Pick(voices, "en"), 3);  // local and default
    // The first three entries leave out the voice that is both local and default, so the two
    // qualities now compete: index 1 is the default, index 2 is local.
    const std::vector<Voice> noDefault(voices.begin(), voices.begin() + 3);
    EXPECT_EQ(WebSpeechVoice::Pick(noDefault, "en"), 2);  // local beats the online default
    const std::vector<Voice> online = {{"A", "en-US", false, false}, {"B", "en-GB", false, false}};
    EXPECT_EQ(WebSpeechVoice::Pick(online, "en"), 0);  // a tie keeps the browser's order
    // Being local and default does not make up for the wrong language; -1 means no voice fits, as
    // it does for an empty list.
    EXPECT_EQ(WebSpeechVoice::Pick({{"Deutsch", "de-DE", true, true}}, "en"), -1);
    EXPECT_EQ(WebSpeechVoice::Pick({}, "en"), -1);
}

TEST(WebSpeechVoiceTest, ReadsThePagesVoiceListAndSkipsBrokenLines) {
    // A line needs exactly four tab-separated fields: the second has one, the third is empty and
    // the last has five, so all three are skipped without losing the good lines around them.
    const auto voices = WebSpeechVoice::ParseList(
        "Google UK English\ten-GB\t0\t0\n"
        "broken line without fields\n"
        "\n"
        "eSpeak English\ten\t1\t1\n"
        "too\tmany\tfields\t1\t1");
    // ASSERT rather than EXPECT, because the lines below index both voices and must not run on a
    // shorter list.
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_EQ(voices[0].name, "Google UK English");
    EXPECT_EQ(voices[0].lang, "en-GB");
    EXPECT_FALSE(voices[0].isDefault);
    EXPECT_FALSE(voices[0].local);
    EXPECT_EQ(voices[1].lang, "en");
    EXPECT_TRUE(voices[1].isDefault);
    EXPECT_TRUE(voices[1].local);
    EXPECT_TRUE(WebSpeechVoice::ParseList("").empty());
}

TEST(WebSpeechVoiceTest, ACutOffSentenceIsNoFaultButAMissingVoiceIsTold) {
    // An empty text means there is nothing to report.
    EXPECT_EQ(WebSpeechVoice::FaultText("interrupted"), "");
    EXPECT_EQ(WebSpeechVoice::FaultText("canceled"), "");
    // The made-up code "something-new" shows that an unknown fault gets the general message
    // instead of passing silently.
    for (const char* code : {"synthesis-unavailable", "synthesis-failed", "voice-unavailable",
                             "language-unavailable", "audio-busy", "something-new"})
        EXPECT_EQ(WebSpeechVoice::FaultText(code), "read-aloud is not available in the browser")
            << code;
    // Only a fragment is checked, so the rest of this message can be reworded without breaking the
    // test.
    EXPECT_NE(WebSpeechVoice::FaultText("not-allowed").find("touched"), std::string::npos);
}

}  // namespace
}  // namespace bh
