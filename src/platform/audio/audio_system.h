#pragma once
// The audio system: every play is recorded (for tests and the driver), and passed on to an output
// when there is one. A window backend plugs in a mixer as the output; headless runs have none and
// only record. Audio keeps its own clock (unscaled time), which the global pause stops.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bh {

class AudioSource;
struct AudioClip;

// What a sound is, for the player's volume settings: music (a source marked `music`) or the
// game's sound effects (every other source and one-shot).
enum class AudioBus { Effects, Music };

struct AudioEvent {
    std::uint64_t seq = 0;  // on the shared record clock
    std::string objectPath;
    std::string clip;
    bool oneShot = false;
    bool muted = false;
};

// Where sound goes. Calls name the source so a mixer can keep one main voice per source plus its
// one-shots.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual void Start(const AudioSource& source, const AudioClip& clip, bool oneShot,
                       float volumeScale) = 0;
    virtual void Stop(const AudioSource& source) = 0;
    virtual void SetPaused(const AudioSource& source, bool paused) = 0;
    virtual void SetMuted(const AudioSource& source, bool muted) = 0;
    virtual void SetVolume(const AudioSource& source, float volume) = 0;
    virtual void SetMasterPaused(bool paused) = 0;
    virtual void SetMasterVolume(float volume) = 0;
    // A bus volume changed: every voice of that bus takes the new gain.
    virtual void SetBusVolume(AudioBus bus, float volume) = 0;
};

class AudioSystem {
  public:
    static constexpr std::size_t kMaxPlayed = 1000;  // older records are dropped past this

    static AudioSystem& Get();

    const std::vector<AudioEvent>& Played() const { return played_; }
    void RecordPlay(const AudioSource& source, const AudioClip& clip, bool oneShot);
    // The seq of the newest record dropped to keep the list short (0: none dropped yet).
    std::uint64_t ForgottenThrough() const { return forgottenThrough_; }

    void SetOutput(std::unique_ptr<AudioOutput> output) { output_ = std::move(output); }
    AudioOutput* Output() const { return output_.get(); }

    int ListenerCount() const;  // live audio listeners

    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    void SetVolume(float volume);  // 0..1
    float Volume() const { return volume_; }
    // The player's music and sound-effect volumes, 0..1, on top of the source's own.
    void SetBusVolume(AudioBus bus, float volume);
    float BusVolume(AudioBus bus) const;
    // The gain a source's sounds get from its bus.
    float BusGainOf(const AudioSource& source) const;
    // A bus's volume as heard now: the music at kDuckedGain of it while ducked.
    float BusGain(AudioBus bus) const;
    // The music ducks under speech and full-screen ads.
    static constexpr float kDuckedGain = 0.25f;
    void SetMusicDucked(bool ducked);
    bool MusicDucked() const { return musicDucked_; }

    // Seconds of audio time: unscaled time, standing still while the global pause is on.
    double Clock() const;

    // Forgets the records and the pause, keeps the output (a fresh start, for tests).
    void Reset();

  private:
    friend class EngineContext;  // the one owner makes it
    AudioSystem() = default;

    std::vector<AudioEvent> played_;
    std::uint64_t forgottenThrough_ = 0;
    std::unique_ptr<AudioOutput> output_;
    bool paused_ = false;
    double pausedSince_ = 0.0;
    double pausedTotal_ = 0.0;
    float volume_ = 1.0f;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    bool musicDucked_ = false;
};

}  // namespace bh
