#pragma once
// The player's footsteps: the audio source on the object sounds only while the player walks the
// character, with the on-screen movement stick held (StaticVariables::walking) or with the walk
// keys, and is silent from the first frame on. The keys are those of the PlayerMovement on the
// object or above it.

#include "engine/scene.h"

namespace bh {

class AudioSource;

class CharachterWalkingSoundControl : public Behaviour {
  public:
    void OnFirstFrame() override;
    void OnFrame() override;

  private:
    bool WalkingByKeys() const;
    void SetMute(bool mute);
};

}  // namespace bh
