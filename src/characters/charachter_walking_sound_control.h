#pragma once
// The player's footsteps: the audio source on the object sounds only while the on-screen
// movement stick is held (StaticVariables::walking), and is silent from the first frame on.

#include "platform/behaviour.h"

namespace bh {

class AudioSource;

class CharachterWalkingSoundControl : public Behaviour {
  public:
    void OnFirstFrame() override;
    void OnFrame() override;

  private:
    void SetMute(bool mute);
};

}  // namespace bh
