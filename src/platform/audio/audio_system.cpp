/*
 * Keeps the list of plays, the global volumes and the pausable audio clock, and passes each change
 * of volume or pause to the output when one is set. The state is stored before the output is told,
 * so it holds with no output at all. Sources take their time from this clock.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/assets.h"
#include "platform/scene/engine.h"
#include "platform/scene/engine_context.h"
#include "platform/scene/field_codec.h"
#include "platform/scene/game_time.h"
#include "platform/system/records.h"

namespace bh {

AudioSystem& AudioSystem::Get() {
    return EngineContext::Current().audio();
}

void AudioSystem::RecordPlay(const AudioSource& source, const AudioClip& clip, bool oneShot) {
    if (played_.size() >= kMaxPlayed) {
        // At 1000 records the oldest 250 go at once, so the shift of the rest is rare. The seq of
        // the last to go, at index 249, must be read before the erase.
        forgottenThrough_ = played_[kMaxPlayed / 4 - 1].seq;
        played_.erase(played_.begin(), played_.begin() + kMaxPlayed / 4);
    }
    AudioEvent e;
    e.seq = NextRecordSeq();
    e.objectPath = source.Owner() ? EncodeObjectPath(source.Owner()) : std::string();
    e.clip = clip.name;
    e.oneShot = oneShot;
    e.muted = source.Mute();
    played_.push_back(std::move(e));
}

int AudioSystem::ListenerCount() const {
    int live = 0;
    for (AudioListener* l : Engine::Get().View<AudioListener>())
        live += l->IsActiveAndEnabled() ? 1 : 0;
    return live;
}

void AudioSystem::SetPaused(bool paused) {
    if (paused == paused_) return;
    const double now = Time::UnscaledTime();
    if (paused)
        pausedSince_ = now;
    else
        pausedTotal_ += now - pausedSince_;
    paused_ = paused;
    if (output_) output_->SetMasterPaused(paused);
}

void AudioSystem::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (output_) output_->SetMasterVolume(volume_);
}

void AudioSystem::SetBusVolume(AudioBus bus, float volume) {
    float& slot = bus == AudioBus::Music ? musicVolume_ : effectsVolume_;
    // A NaN from a bad setting is silence rather than a broken mixer.
    slot = volume == volume ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (output_) output_->SetBusVolume(bus, slot);
}

float AudioSystem::BusVolume(AudioBus bus) const {
    return bus == AudioBus::Music ? musicVolume_ : effectsVolume_;
}

float AudioSystem::BusGainOf(const AudioSource& source) const {
    return BusGain(source.music ? AudioBus::Music : AudioBus::Effects);
}

float AudioSystem::BusGain(AudioBus bus) const {
    const bool ducked = bus == AudioBus::Music && musicDucked_;
    return BusVolume(bus) * (ducked ? kDuckedGain : 1.0f);
}

void AudioSystem::SetMusicDucked(bool ducked) {
    if (ducked == musicDucked_) return;
    musicDucked_ = ducked;
    // The volume passed is the plain one; ducking shows only in BusGain, so the flag is set first
    // for an output that asks for the gain during this call.
    if (output_) output_->SetBusVolume(AudioBus::Music, musicVolume_);
}

double AudioSystem::Clock() const {
    // Paused once from 30 to 50, it reads 30 throughout the pause and 40 when unscaled time is 60.
    const double now = paused_ ? pausedSince_ : Time::UnscaledTime();
    return now - pausedTotal_;
}

void AudioSystem::Reset() {
    played_.clear();
    forgottenThrough_ = 0;
    // Goes through SetPaused so the output resumes as well; that call adds to pausedTotal_, so the
    // totals are zeroed after it.
    if (paused_) SetPaused(false);
    pausedTotal_ = 0.0;
    pausedSince_ = 0.0;
    SetVolume(1.0f);
    musicDucked_ = false;
    SetBusVolume(AudioBus::Music, 1.0f);
    SetBusVolume(AudioBus::Effects, 1.0f);
}

}  // namespace bh
