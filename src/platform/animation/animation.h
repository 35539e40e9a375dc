#pragma once
// A player of named clips on one object (its clips animate the object and its descendants). Time
// advances with the scaled frame time in the Animation frame phase, so a paused game freezes it;
// events crossed in a frame fire once per pass through the clip.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "../scene/component.h"
#include "animation_clip.h"

namespace bh {

template <class T>
class ClassBinder;

// Registers the animation, audio, camera, renderer and fader classes and adds their frame hooks
// (a second call does nothing).
void RegisterAnimationAndMedia();

class Animation : public Component {
  public:
    std::vector<AnimationClip> clips;
    bool playAutomatically = true;  // plays defaultClip each time the object goes live
    std::string defaultClip;        // empty: the first clip
    float speed = 1.0f;

    // Starts a clip from its beginning; one already playing goes on. False (and an error line)
    // for a name that is not among the clips.
    bool Play(const std::string& clipName);
    // Switches to a clip, blending from the current pose over `seconds`.
    bool CrossFade(const std::string& clipName, float seconds);
    void Stop();
    bool IsPlaying(const std::string& clipName) const;
    bool IsPlayingAny() const { return playing_; }
    const std::string& CurrentClip() const { return current_; }  // playing or last played
    float CurrentTime() const { return time_; }
    const AnimationClip* FindClip(const std::string& clipName) const;

    // Moves the playhead by one frame of scaled time (`frameDelta`, before `speed`).
    void Advance(float frameDelta);
    std::string Where() const;  // the animated object's path, for log lines
    static void UpdateAll();    // the Animation frame phase

    static void Bind(ClassBinder<Animation>& b);

  protected:
    void OnLive() override;
    void OnUnlive() override;

  private:
    bool Start(const std::string& clipName, float fadeSeconds);
    void ReportOnce(const std::string& key, const std::string& problem);

    std::string current_;
    float time_ = 0.0f;
    bool playing_ = false;
    bool fresh_ = false;  // started and not yet advanced: events at the start time are due
    ClipPose fadeFrom_;
    float fadeDuration_ = 0.0f;
    float fadeElapsed_ = 0.0f;
    std::uint64_t generation_ = 0;  // bumped by Play/Stop so an event's switch is not undone
    std::string advancing_;         // the clip being advanced, kept so its name is not copied anew
    std::set<std::string> reported_;
};

}  // namespace bh
