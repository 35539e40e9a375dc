#pragma once
// A sound emitter on an object: one main clip (Play, looping or not) plus any number of one-shots.
// Only a source that is enabled on an active object plays; a muted one plays silently. Its time
// runs on the audio clock, so pausing the game leaves sound alone unless the game pauses it.

#include <memory>
#include <vector>

#include "../scene/assets.h"
#include "../scene/component.h"

namespace bh {

template <class T>
class ClassBinder;

class AudioSource : public Component {
  public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;   // plays the clip each time the source goes live
    float spatialBlend = 0.0f;  // 0: heard the same everywhere, 1: fully placed in the world
    bool music = false;         // on the music bus (the player's music volume), else effects

    float Volume() const { return volume_; }
    void SetVolume(float volume);  // 0..1
    bool Mute() const { return mute_; }
    void SetMute(bool mute);

    void Play();  // (re)starts the main clip
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale);
    void Stop();  // the main clip and the one-shots
    void Pause();
    void UnPause();
    bool IsPlaying() const;  // false while paused
    bool IsPaused() const { return paused_; }
    float PlaybackTime() const;  // seconds into the main clip

    static void Bind(ClassBinder<AudioSource>& b);

  protected:
    void OnLive() override;
    void OnUnlive() override;

  private:
    double SourceClock() const;  // the audio clock less this source's pauses

    float volume_ = 1.0f;
    bool mute_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool warnedNoClip_ = false;
    std::shared_ptr<AudioClip> playingClip_;
    double startedAt_ = 0.0;
    double pausedAt_ = 0.0;
    double pausedFor_ = 0.0;
    std::vector<double> oneShotEnds_;
};

}  // namespace bh
