// The game's own sounds: the volumes of music and effects and the ducking as the mixer hears
// them, the music carrying on across scenes that ask for the same loop, and speech ducking the
// music for as long as it talks.
#include "platform/audio/game_audio.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "platform/scene/assets.h"

namespace bh {
namespace {

// An output that only counts how often the voices were told to take new bus levels.
class CountingOutput : public AudioOutput {
  public:
    int* refreshes;
    explicit CountingOutput(int* count) : refreshes(count) {}
    void Start(const AudioSource&, const AudioClip&, bool, float) override {}
    void Stop(const AudioSource&) override {}
    void SetPaused(const AudioSource&, bool) override {}
    void SetMuted(const AudioSource&, bool) override {}
    void SetVolume(const AudioSource&, float) override {}
    void SetMasterPaused(bool) override {}
    void SetMasterVolume(float) override {}
    void SetBusVolume(AudioBus, float) override { ++*refreshes; }
};

TEST(AudioBuses, MusicAndEffectsVolumesAndTheDuck) {
    struct Case {
        float music, effects;
        bool ducked;
        float musicGain, effectsGain;
    };
    const Case cases[] = {
        {1.0f, 1.0f, false, 1.0f, 1.0f},
        {0.7f, 1.0f, false, 0.7f, 1.0f},
        {0.8f, 0.5f, true, 0.8f * AudioSystem::kDuckedGain, 0.5f},  // effects are not ducked
        {0.0f, 0.3f, true, 0.0f, 0.3f},
        {1.5f, -0.2f, false, 1.0f, 0.0f},  // out of range: brought in range
    };
    AudioSystem& audio = AudioSystem::Get();
    for (const Case& c : cases) {
        audio.Reset();
        audio.SetBusVolume(AudioBus::Music, c.music);
        audio.SetBusVolume(AudioBus::Effects, c.effects);
        audio.SetMusicDucked(c.ducked);
        EXPECT_FLOAT_EQ(audio.BusGain(AudioBus::Music), c.musicGain) << c.music;
        EXPECT_FLOAT_EQ(audio.BusGain(AudioBus::Effects), c.effectsGain) << c.effects;
    }
    audio.Reset();
}

TEST(AudioBuses, TheDuckReachesTheMixer) {
    int refreshes = 0;
    AudioSystem& audio = AudioSystem::Get();
    audio.Reset();
    audio.SetOutput(std::make_unique<CountingOutput>(&refreshes));
    audio.SetMusicDucked(true);
    audio.SetMusicDucked(true);  // no change: the voices are left alone
    audio.SetMusicDucked(false);
    EXPECT_EQ(refreshes, 2);
    audio.SetOutput(nullptr);
    audio.Reset();
}

class GameAudioTest : public test::EngineTest {
  protected:
    void SetUp() override {
        RegisterAnimationAndMedia();
        test::EngineTest::SetUp();
        AudioSystem::Get().Reset();
        Input::Reset();
        for (const char* name : {"music_menu", "music_level", "click"}) {
            auto clip = std::make_shared<AudioClip>();
            clip->name = name;
            clip->length = 2.0f;
            Assets::AddClip(clip);
        }
    }
    void TearDown() override {
        GameAudio::Get().StopMusic();
        GameAudio::Get().StopSpeech();
        test::EngineTest::TearDown();
    }
    static int Started(const std::string& clip) {
        int count = 0;
        for (const AudioEvent& e : AudioSystem::Get().Played())
            count += e.clip == clip ? 1 : 0;
        return count;
    }
};

TEST_F(GameAudioTest, TheSameLoopCarriesOnAndAnotherTakesOver) {
    GameAudio& audio = GameAudio::Get();
    audio.PlayMusic("music_menu");
    Frames(30);
    Engine::Get().StartEmptyScene("Next");  // the music's object is kept across scenes
    audio.PlayMusic("music_menu");
    Frames(200);  // past the clip's length: it loops
    EXPECT_EQ(audio.MusicClip(), "music_menu");
    EXPECT_EQ(Started("music_menu"), 1);
    audio.PlayMusic("music_level");
    EXPECT_EQ(audio.MusicClip(), "music_level");
    EXPECT_EQ(Started("music_level"), 1);
    audio.PlayMusic("no_such_music");  // refused with a warning, the music goes on
    EXPECT_EQ(audio.MusicClip(), "music_level");
}

TEST_F(GameAudioTest, SpeechAndFullScreenAdsDuckTheMusicWhileTheyLast) {
    GameAudio& audio = GameAudio::Get();
    audio.PlayMusic("music_level");
    Frames(1);
    EXPECT_FALSE(AudioSystem::Get().MusicDucked());
    const std::string text = "Find the toy car";  // said for about 1.3 s headless
    audio.Speak(text);
    EXPECT_EQ(Started(std::string(GameAudio::kSpeechPrefix) + text), 1);
    Frames(1);
    EXPECT_TRUE(AudioSystem::Get().MusicDucked());
    Frames(60);
    EXPECT_TRUE(AudioSystem::Get().MusicDucked());
    Frames(30);
    EXPECT_FALSE(AudioSystem::Get().MusicDucked());

    audio.Speak("One");
    audio.Speak("Two");  // cuts the first off
    audio.StopSpeech();
    Frames(1);
    EXPECT_FALSE(AudioSystem::Get().MusicDucked());

    Input::SetCaptured(true);  // a full-screen ad
    Frames(1);
    EXPECT_TRUE(AudioSystem::Get().MusicDucked());
    Input::SetCaptured(false);
    Frames(1);
    EXPECT_FALSE(AudioSystem::Get().MusicDucked());
    audio.Speak("");  // nothing to say: nothing recorded
    EXPECT_EQ(Started(GameAudio::kSpeechPrefix), 0);
}

}  // namespace
}  // namespace bh
