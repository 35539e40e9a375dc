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

// What a sound is, for its volume: the player sets music and effects apart; speech follows the
// effects volume and ducks the music while it talks.
enum class AudioGroup { Effects, Music, Speech };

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
    // A group's gain changed (volumes, ducking): every voice takes its new level.
    virtual void RefreshVolumes() {}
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
    void SetMusicVolume(float volume);    // 0..1
    void SetEffectsVolume(float volume);  // 0..1, speech included
    float MusicVolume() const { return musicVolume_; }
    float EffectsVolume() const { return effectsVolume_; }
    // Music plays at kDuckedGain of its volume while speech or a full-screen ad is on.
    static constexpr float kDuckedGain = 0.25f;
    void SetMusicDucked(bool ducked);
    bool MusicDucked() const { return musicDucked_; }
    // The gain a source of this group plays at, before its own volume and the master volume.
    float GroupGain(AudioGroup group) const;

    // Seconds of audio time: unscaled time, standing still while the global pause is on.
    double Clock() const;

    // Forgets the records and the pause, keeps the output (a fresh start, for tests).
    void Reset();

  private:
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
