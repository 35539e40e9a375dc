#include "core/background_music.h"

#include "platform/audio/game_audio.h"

namespace bh {

void BackgroundMusic::OnEnable() {
    if (!Clip.empty()) GameAudio::Get().PlayMusic(Clip);
}

void BackgroundMusic::Bind(ClassBinder<BackgroundMusic>& b) {
    b.Field("Clip", &BackgroundMusic::Clip);
}

}  // namespace bh
