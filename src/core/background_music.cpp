/*
 * Asks the game audio to play the configured clip on enabling; an empty name makes no request.
 */
#include "core/background_music.h"

#include "engine/audio.h"

namespace bh {

void BackgroundMusic::OnEnable() {
    if (!Clip.empty()) GameAudio::Get().PlayMusic(Clip);
}

void BackgroundMusic::Bind(ClassBinder<BackgroundMusic>& b) {
    b.Field("Clip", &BackgroundMusic::Clip);
}

}  // namespace bh
