/*
 * Tracks one source's playing state by time alone: start times and one-shot ends sit on the
 * source's own clock, and whether it sounds is worked out from them and the clip lengths, so no
 * output is needed to answer. A play updates that state, is recorded with the audio system, then
 * goes to the output if there is one. Going unlive stops everything.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/scene/registry.h"
#include "platform/system/log.h"

namespace bh {

void AudioSource::Bind(ClassBinder<AudioSource>& b) {
    b.Field("clip", &AudioSource::clip)
        .Property<float>(
            "volume", [](const AudioSource& s) { return s.Volume(); },
            [](AudioSource& s, const float& v) { s.SetVolume(v); })
        .Field("loop", &AudioSource::loop)
        .Field("music", &AudioSource::music)
        .Property<bool>(
            "mute", [](const AudioSource& s) { return s.Mute(); },
            [](AudioSource& s, const bool& v) { s.SetMute(v); })
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Operation("Play", &AudioSource::Play)
        .Operation("PlayOneShot", &AudioSource::PlayOneShot)
        .Operation("Stop", &AudioSource::Stop)
        .Operation("Pause", &AudioSource::Pause)
        .Operation("UnPause", &AudioSource::UnPause);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (AudioOutput* out = AudioSystem::Get().Output()) out->SetVolume(*this, volume_);
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    if (AudioOutput* out = AudioSystem::Get().Output()) out->SetMuted(*this, mute_);
}

// Stands still while paused and carries on from the same reading. Paused at 10 and resumed at 14,
// it reads 10 throughout the pause and 11 when the audio clock is at 15.
double AudioSource::SourceClock() const {
    const double now = AudioSystem::Get().Clock();
    return (paused_ ? pausedAt_ : now) - pausedFor_;
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) return;  // a source that is off stays silent, as players expect
    if (!clip) {
        if (!warnedNoClip_)
            Log::Warning("AudioSource on " + Owner()->Path() + " has no clip to play");
        warnedNoClip_ = true;
        return;
    }
    UnPause();
    playing_ = true;
    playingClip_ = clip;
    startedAt_ = SourceClock();
    AudioSystem::Get().RecordPlay(*this, *clip, false);
    if (AudioOutput* out = AudioSystem::Get().Output()) out->Start(*this, *clip, false, 1.0f);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!IsActiveAndEnabled()) return;
    if (!oneShot) {
        Log::Error("AudioSource on " + Owner()->Path() + ": PlayOneShot was given no clip");
        return;
    }
    const double now = SourceClock();
    // Ended one-shots are dropped only here and in Stop, so the list can hold ends already past,
    // which IsPlaying filters out by the clock.
    std::erase_if(oneShotEnds_, [now](double end) { return end <= now; });
    oneShotEnds_.push_back(now + double(oneShot->length));
    AudioSystem::Get().RecordPlay(*this, *oneShot, true);
    if (AudioOutput* out = AudioSystem::Get().Output())
        out->Start(*this, *oneShot, true, volumeScale);
}

void AudioSource::Stop() {
    const bool wasSounding = playing_ || !oneShotEnds_.empty();
    playing_ = false;
    paused_ = false;
    // Zeroing this shifts the source clock, which works only because the one-shot ends and the
    // main clip timed on it are dropped in the same call.
    pausedFor_ = 0.0;
    oneShotEnds_.clear();
    playingClip_.reset();
    if (AudioOutput* out = AudioSystem::Get().Output(); out && wasSounding) out->Stop(*this);
}

void AudioSource::Pause() {
    if (paused_) return;
    pausedAt_ = AudioSystem::Get().Clock();
    paused_ = true;
    if (AudioOutput* out = AudioSystem::Get().Output()) out->SetPaused(*this, true);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    // The audio clock already stands still in a global pause, so where the two pauses overlap the
    // time is not subtracted twice.
    pausedFor_ += AudioSystem::Get().Clock() - pausedAt_;
    paused_ = false;
    if (AudioOutput* out = AudioSystem::Get().Output()) out->SetPaused(*this, false);
}

bool AudioSource::IsPlaying() const {
    if (paused_) return false;
    const double now = SourceClock();
    // playing_ stays set when a clip runs out; the clock decides. A 2 second clip started at 5
    // still plays at 6.9 and is over at 7.
    if (playing_ && playingClip_ && (loop || now - startedAt_ < double(playingClip_->length)))
        return true;
    return std::any_of(oneShotEnds_.begin(), oneShotEnds_.end(),
                       [now](double end) { return end > now; });
}

float AudioSource::PlaybackTime() const {
    if (!playing_ || !playingClip_) return 0.0f;
    double t = SourceClock() - startedAt_;
    double length = double(playingClip_->length);
    // A 2.5 second loop reads 1.0 after 6 seconds. A zero length skips fmod, which would give NaN.
    if (loop && length > 0.0) return float(std::fmod(t, length));
    return float(std::min(t, length));
}

void AudioSource::OnLive() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnUnlive() {
    Stop();
}

}  // namespace bh
