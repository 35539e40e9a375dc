#pragma once
// The window build's sound: plays what the audio system passes on through SDL_mixer. Each source
// gets one main voice (restarted by Play) plus its one-shots, each voice on a mixer channel.
// Channels are only touched from the main thread; the mixer's callbacks are not used, finished
// channels are noticed once a frame instead.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "../audio/audio_system.h"
#include "../scene/object.h"

struct Mix_Chunk;

namespace bh {

class ClipSynthWorker;

class SdlAudioOutput : public AudioOutput {
  public:
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 32;

    SdlAudioOutput() = default;
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // Opens the mixer on SDL's audio subsystem (which the caller has initialised). False with the
    // reason when there is no device; the output then stays silent.
    bool Open(std::string* error);
    bool IsOpen() const { return open_; }

    // Once a frame (from a frame hook Open adds): frees the channels of finished sounds, stops
    // those of sources that were destroyed, switched off or whose object went inactive, and
    // silences everything while no audio listener is live.
    void Update();

    // Clips still being made in the background; a clip is waited for before its first play.
    void SetClipMaker(ClipSynthWorker* maker) { maker_ = maker; }

    // Channels in use, for tests and the driver.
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
        Mix_Chunk* chunk = nullptr;
    };
    // A clip converted to the device's format. The samples' address and size tell when the clip
    // was re-made (or freed and another put in its place) so the chunk is converted again.
    struct Chunk {
        std::string name;
        const std::int16_t* samples = nullptr;
        std::size_t count = 0;
        std::vector<std::uint8_t> pcm;
        Mix_Chunk* chunk = nullptr;
    };

    Mix_Chunk* ChunkFor(const AudioClip& clip);
    bool Convert(const std::vector<std::int16_t>& samples, Chunk* out) const;
    void FreeChunk(Chunk& entry);
    int FreeChannel() const;
    void Halt(int channel);
    void ApplyVolume(int channel);
    void ApplyAllVolumes();
    void ApplySourceVolume(const AudioSource& source);
    float MasterGain() const { return listenerLive_ ? masterVolume_ : 0.0f; }

    ClipSynthWorker* maker_ = nullptr;
    bool open_ = false;
    int deviceFrequency_ = kFrequency;
    std::uint16_t deviceFormat_ = 0;
    int deviceChannels_ = 2;
    bool masterPaused_ = false;
    float masterVolume_ = 1.0f;
    bool listenerLive_ = false;
    bool warnedBusy_ = false;
    std::array<Voice, kChannels> voices_{};
    std::map<const AudioClip*, Chunk> chunks_;
};

}  // namespace bh
