#pragma once
// The game's own sounds that belong to no scene object: the background music (one loop that
// carries on across scene loads while it stays the same), the feedback effects of the UI and the
// level, and read-aloud speech. They play on three sources of an object kept across loads, so the
// audio system records and mixes them like any other sound. Once a frame the music is ducked
// while speech talks or a full-screen ad covers the game.
//
// Speech clips are named "speech:" + the text. With an audio output the text is synthesised off
// the main thread and plays when it is ready; without one (headless) nothing would be heard, so
// the speech is only recorded, at once, for as long as it would take to say. In the browser the
// page's own voice says it; the music stays ducked while the page talks.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../scene/object.h"

namespace bh {

class AudioSource;
class SceneObject;
class SpeechSynth;
struct AudioClip;

class GameAudio {
  public:
    static constexpr const char* kSpeechPrefix = "speech:";
    static constexpr double kSecondsPerChar = 0.065;  // a headless stand-in for the spoken length
    static constexpr float kMusicLevel = 0.7f;        // the music sits under the effects and speech

    static GameAudio& Get();
    ~GameAudio();

    // Starts the looping music clip of that name; the same clip already playing goes on.
    void PlayMusic(const std::string& clipName);
    void StopMusic();
    std::string MusicClip() const;  // empty when none plays

    // A short feedback sound (button tap, objective done).
    void PlayEffect(const std::string& clipName, float volumeScale = 1.0f);

    // Says the text (a newer sentence cuts off the one playing or being made).
    void Speak(const std::string& text);
    void StopSpeech();
    bool Speaking() const;

    // The frame's work: finished speech starts, the music ducks or comes back.
    void Update();
    // Stops speech and its thread (the window closing); a later Speak starts it again.
    void Shutdown();

  private:
    friend class EngineContext;  // the one owner makes it
    GameAudio() = default;
    AudioSource* Source(Ref<AudioSource>& slot, const char* child);
    std::shared_ptr<AudioClip> SpeechClip();
    void StartSpeech(const std::string& text, std::vector<std::int16_t> samples, double seconds);
    void NoteVoiced(const std::string& text);

    Ref<SceneObject> holder_;
    Ref<AudioSource> music_, effects_, speech_;
    std::shared_ptr<AudioClip> speechClip_;
    std::unique_ptr<SpeechSynth> synth_;
    bool warnedSpeech_ = false;
};

}  // namespace bh
