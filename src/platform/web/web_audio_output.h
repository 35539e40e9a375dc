#pragma once
// The browser build's sound: plays what the audio system passes on through the page's Web Audio
// context, which mixes the voices. Each clip becomes one audio buffer (made once); each voice is a
// buffer source through a gain of its own. Each source gets one main voice (restarted by Play)
// plus its one-shots. Voices are only touched from the main thread; finished ones are noticed once
// a frame. The browser lets sound start only after the player's first tap or key: until then the
// voices play silently and in step.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "../audio/audio_system.h"
#include "../scene/object.h"

namespace bh {

class ClipSynthWorker;

class WebAudioOutput : public AudioOutput {
  public:
    static constexpr int kVoices = 32;

    WebAudioOutput() = default;
    ~WebAudioOutput() override;
    WebAudioOutput(const WebAudioOutput&) = delete;
    WebAudioOutput& operator=(const WebAudioOutput&) = delete;

    // Makes the page's audio context. False with the reason when the browser has no Web Audio;
    // the output then stays silent.
    bool Open(std::string* error);
    bool IsOpen() const { return open_; }

    // Once a frame: frees the voices of finished sounds, stops those of sources that were
    // destroyed, switched off or whose object went inactive, and silences everything while no
    // audio listener is live.
    void Update();

    void SetClipMaker(ClipSynthWorker* maker) { maker_ = maker; }
    int ActiveVoices() const;

    void Start(const AudioSource& source, const AudioClip& clip, bool oneShot,
               float volumeScale) override;
    void Stop(const AudioSource& source) override;
    void SetPaused(const AudioSource& source, bool paused) override;
    void SetMuted(const AudioSource& source, bool muted) override;
    void SetVolume(const AudioSource& source, float volume) override;
    void SetMasterPaused(bool paused) override;
    void SetMasterVolume(float volume) override;
    void SetBusVolume(AudioBus bus, float volume) override;

  private:
    struct Voice {
        bool used = false;
        Ref<const AudioSource> source;  // null once the source is freed
        bool oneShot = false;
        float scale = 1.0f;
        int buffer = 0;
    };
    // A clip's buffer in the page. The samples' address and size tell when the clip was re-made.
    struct Buffer {
        std::string name;
        const std::int16_t* samples = nullptr;
        std::size_t count = 0;
        int id = 0;
    };

    int BufferFor(const AudioClip& clip);
    int FreeVoice() const;
    void Halt(int voice);
    void ApplyVolume(int voice);
    void ApplyAllVolumes();
    void ApplySourceVolume(const AudioSource& source);
    void ApplyPause(int voice);
    float MasterGain() const { return listenerLive_ ? masterVolume_ : 0.0f; }

    ClipSynthWorker* maker_ = nullptr;
    bool open_ = false;
    bool masterPaused_ = false;
    float masterVolume_ = 1.0f;
    bool listenerLive_ = false;
    bool warnedBusy_ = false;
    std::array<Voice, kVoices> voices_{};
    std::map<const AudioClip*, Buffer> buffers_;
};

}  // namespace bh
