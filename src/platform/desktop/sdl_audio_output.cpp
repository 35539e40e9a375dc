/*
 * Plays sounds on a fixed set of mixer channels, with the voice at index n describing what channel
 * n holds. Start gets the clip in the device's format from ChunkFor, takes a free channel and
 * hands over to Begin; a loop whose clip is not ready is parked on its channel until Update calls
 * Begin. Volume is worked out afresh from the source, the bus and the master settings whenever one
 * of them changes, so nothing accumulates. Open has to succeed first: until then Start and Update
 * return at once. The cached chunks own the sound data the channels read, so a channel is halted
 * before its chunk is freed.
 */
#include "platform/desktop/sdl_audio_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/audio_source.h"
#include "platform/audio/sound_synth.h"
#include "platform/context/engine_context.h"
#include "platform/desktop/clip_synth_worker.h"
#include "platform/scene/assets.h"
#include "platform/scene/engine.h"
#include "platform/system/log.h"

namespace bh {
namespace {

constexpr int kChunkFrames = 1024;  // about 23 ms of latency at 44100 Hz

// The output installed in the audio system, if it is ours: the frame hook outlives any one output.
void AddUpdateHook() {
    // The flag lasts as long as the process, so opening a second output adds no second hook. The
    // hook holds no pointer to an output; it asks the audio system for the current one each frame.
    static bool added = false;
    if (added) return;
    added = true;
    EngineContext::Wire([] {
        Engine::Get().AddFrameHook(FramePhase::AfterLateFrame, [] {
            if (auto* out = dynamic_cast<SdlAudioOutput*>(AudioSystem::Get().Output()))
                out->Update();
        });
    });
}

}  // namespace

SdlAudioOutput::~SdlAudioOutput() {
    // After SDL has shut down there is nothing left to close.
    if (!open_ || SDL_WasInit(SDL_INIT_AUDIO) == 0) return;
    // Channels read straight from the chunks' memory, so they are halted before the chunks go. The
    // sample buffers themselves are members and are released after this body, once the device is
    // closed.
    Mix_HaltChannel(-1);
    for (auto& entry : chunks_)
        if (entry.second.chunk) Mix_FreeChunk(entry.second.chunk);
    Mix_CloseAudio();
}

bool SdlAudioOutput::Open(std::string* error) {
    if (open_) return true;
    std::string ignored;
    if (!error) error = &ignored;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        *error = "the SDL audio subsystem is not started";
        return false;
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kChunkFrames) != 0) {
        *error = std::string("no audio device could be opened (") + Mix_GetError() + ")";
        return false;
    }
    Mix_AllocateChannels(kChannels);
    Uint16 format = AUDIO_S16SYS;
    // The device may run at other settings than those asked for. Convert aims at the values read
    // back here, so they must be known before the first clip is prepared.
    Mix_QuerySpec(&deviceFrequency_, &format, &deviceChannels_);
    deviceFormat_ = format;
    for (int channel = 0; channel < kChannels; ++channel)
        Mix_Volume(channel, 0);
    open_ = true;
    // Volume, pause and listener state may have been set before the device opened, so the current
    // values are fetched instead of waiting for the next change.
    masterVolume_ = AudioSystem::Get().Volume();
    masterPaused_ = AudioSystem::Get().Paused();
    listenerLive_ = AudioSystem::Get().ListenerCount() > 0;
    AddUpdateHook();
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info(std::string("Audio: ") + (driver ? driver : "?") + ", " +
              std::to_string(deviceFrequency_) + " Hz, " + std::to_string(deviceChannels_) +
              " speaker channels, " + std::to_string(kChannels) + " voices");
    return true;
}

void SdlAudioOutput::Update() {
    if (!open_) return;
    const bool live = AudioSystem::Get().ListenerCount() > 0;
    if (live != listenerLive_) {
        listenerLive_ = live;
        ApplyAllVolumes();
    }
    for (int channel = 0; channel < kChannels; ++channel) {
        Voice& v = voices_[std::size_t(channel)];
        if (!v.used) continue;
        const AudioSource* source = v.source.get();
        if (!source || !source->IsActiveAndEnabled()) {
            Halt(channel);
        } else if (v.waitingFor) {  // a loop whose clip is being made: started once it is
            // With no maker there is nobody to wait for, so Begin runs at once and ChunkFor makes
            // the sound itself if the clip still has no samples.
            if (!maker_ || maker_->Ready(*v.waitingFor)) Begin(channel, *v.waitingFor);
        } else if (!Mix_Playing(channel)) {
            // Mix_Playing counts a paused channel as playing, so a paused voice keeps its channel
            // and only one that has run out is released.
            v = Voice{};
        }
    }
}

int SdlAudioOutput::ActiveVoices() const {
    return int(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.used; }));
}

void SdlAudioOutput::Start(const AudioSource& source, const AudioClip& clip, bool oneShot,
                           float volumeScale) {
    if (!open_) return;
    const bool loop = !oneShot && source.loop;
    // A loop whose clip is still being made waits on its channel instead of holding up the frame.
    const bool later = loop && maker_ && !maker_->Ready(clip);
    Mix_Chunk* chunk = later ? nullptr : ChunkFor(clip);
    // Returning ahead of the loop below keeps a clip that cannot be prepared from ending a main
    // voice that is playing another clip.
    if (!later && !chunk) return;
    if (!oneShot)  // one main voice per source: Play restarts it
        for (int channel = 0; channel < kChannels; ++channel) {
            const Voice& v = voices_[std::size_t(channel)];
            if (v.used && !v.oneShot && v.source.get() == &source) Halt(channel);
        }
    // Searched for after the old main voice is halted, so a restart can take over its own channel
    // even when all 32 were in use.
    const int channel = FreeChannel();
    if (channel < 0) {
        if (!warnedBusy_)
            Log::Warning("Audio: all " + std::to_string(kChannels) + " voices are busy; \"" +
                         clip.name + "\" is not heard");
        warnedBusy_ = true;
        return;
    }
    listenerLive_ = AudioSystem::Get().ListenerCount() > 0;
    Voice& v = voices_[std::size_t(channel)];
    v.used = true;
    v.source = Ref<const AudioSource>(&source);
    v.oneShot = oneShot;
    // Negative scales become silence. A scale above 1 is kept, because it can make up for a low
    // source volume; ApplyVolume limits the final product.
    v.scale = std::max(0.0f, volumeScale);
    v.chunk = chunk;
    if (later) {
        // The clip is remembered by address only, so it has to stay alive until Begin has run or
        // the voice is halted.
        v.waitingFor = &clip;
        maker_->Want(clip);
        return;
    }
    Begin(channel, clip);
}

// Starts the voice already set up on this channel, either straight from Start or later from
// Update. Both make sure the source is alive, as it is dereferenced unchecked here. On failure the
// voice is reset, which gives the channel back.
bool SdlAudioOutput::Begin(int channel, const AudioClip& clip) {
    Voice& v = voices_[std::size_t(channel)];
    const AudioSource& source = *v.source.get();
    if (!v.chunk) {
        v.chunk = ChunkFor(clip);
        Log::Info("Audio: \"" + clip.name + "\" starts, now that it is made");
    }
    v.waitingFor = nullptr;
    if (!v.chunk) {
        v = Voice{};
        return false;
    }
    const bool startPaused = masterPaused_ || source.IsPaused();
    Mix_Volume(channel, 0);  // so nothing leaks out before a paused start is paused
    if (Mix_PlayChannel(channel, v.chunk, (!v.oneShot && source.loop) ? -1 : 0) < 0) {
        Log::Warning("Audio: cannot play \"" + clip.name + "\": " + Mix_GetError());
        v = Voice{};
        return false;
    }
    // The pause state is read at this moment, so a pause made while the loop was still waiting for
    // its clip is honoured. The real volume is set only after that.
    if (startPaused) Mix_Pause(channel);
    ApplyVolume(channel);
    return true;
}

// Ends everything the source has on the mixer: its main voice, its one-shots and a loop still
// waiting for its clip.
void SdlAudioOutput::Stop(const AudioSource& source) {
    for (int channel = 0; channel < kChannels; ++channel)
        if (voices_[std::size_t(channel)].used &&
            voices_[std::size_t(channel)].source.get() == &source)
            Halt(channel);
}

// A channel runs only when neither its source nor the master is paused. Resuming a source under a
// master pause therefore does nothing here; SetMasterPaused resumes it later, and in turn skips
// sources that are paused themselves.
void SdlAudioOutput::SetPaused(const AudioSource& source, bool paused) {
    for (int channel = 0; channel < kChannels; ++channel) {
        const Voice& v = voices_[std::size_t(channel)];
        if (!v.used || v.source.get() != &source) continue;
        if (paused)
            Mix_Pause(channel);
        else if (!masterPaused_)
            Mix_Resume(channel);
    }
}

// Mute and volume are read back from the source, which has already taken the new value.
void SdlAudioOutput::SetMuted(const AudioSource& source, bool) {
    ApplySourceVolume(source);
}
void SdlAudioOutput::SetVolume(const AudioSource& source, float) {
    ApplySourceVolume(source);
}

void SdlAudioOutput::SetMasterPaused(bool paused) {
    masterPaused_ = paused;
    for (int channel = 0; channel < kChannels; ++channel) {
        const Voice& v = voices_[std::size_t(channel)];
        if (!v.used) continue;
        const AudioSource* source = v.source.get();
        if (paused)
            Mix_Pause(channel);
        else if (source && !source->IsPaused())
            Mix_Resume(channel);
    }
}

void SdlAudioOutput::SetMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    ApplyAllVolumes();
}

// The bus gains are read back from the audio system when each voice's volume is applied.
void SdlAudioOutput::SetBusVolume(AudioBus, float) {
    ApplyAllVolumes();
}

// Returns the cached chunk while the clip's name, sample address and count all match, and converts
// again otherwise. Waiting for the maker comes first because the address and count are read from
// the clip afterwards. A clip that stays empty is cached under its empty state, so its synthesised
// sound is found again on the next play.
Mix_Chunk* SdlAudioOutput::ChunkFor(const AudioClip& clip) {
    if (maker_ && clip.samples.empty()) maker_->Await(clip);
    Chunk& entry = chunks_[&clip];
    if (entry.chunk && entry.name == clip.name && entry.samples == clip.samples.data() &&
        entry.count == clip.samples.size())
        return entry.chunk;
    // The old chunk goes before its buffer is overwritten by Convert, since channels may still be
    // reading it.
    FreeChunk(entry);
    entry.name = clip.name;
    entry.samples = clip.samples.data();
    entry.count = clip.samples.size();
    AudioClip made;  // a clip nobody synthesised still gets its sound
    if (clip.samples.empty()) SoundSynth::Synthesize(clip.name, &made);
    if (!Convert(clip.samples.empty() ? made.samples : clip.samples, &entry)) {
        Log::Error("Audio: cannot prepare the clip \"" + clip.name +
                   "\" for the device: " + SDL_GetError());
        // Dropping the entry leaves no half-filled one behind, and the next play tries again.
        chunks_.erase(&clip);
        return nullptr;
    }
    return entry.chunk;
}

// Turns mono 16-bit samples into the device's rate, format and channel count. SDL converts in
// place, so the buffer starts out len_mult times the input size. If only mono to stereo is needed,
// 1000 samples fill 2000 bytes and come out as 4000.
bool SdlAudioOutput::Convert(const std::vector<std::int16_t>& samples, Chunk* out) const {
    if (samples.empty()) return false;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, SoundSynth::kSampleRate, deviceFormat_,
                          Uint8(deviceChannels_), deviceFrequency_) < 0)
        return false;
    const std::size_t bytes = samples.size() * sizeof(std::int16_t);
    out->pcm.assign(bytes * std::size_t(std::max(1, cvt.len_mult)), 0);
    std::memcpy(out->pcm.data(), samples.data(), bytes);
    std::size_t converted = bytes;
    if (cvt.needed) {
        cvt.buf = out->pcm.data();
        cvt.len = int(bytes);
        if (SDL_ConvertAudio(&cvt) != 0) return false;
        converted = std::size_t(cvt.len_cvt);
    }
    // The conversion needs room for its widest step; the sound kept needs only its own length.
    out->pcm.resize(converted);
    out->pcm.shrink_to_fit();
    // The chunk points into pcm without copying it, so it is made after shrink_to_fit, which may
    // move the data. From here on pcm must not be resized while the chunk exists.
    out->chunk = Mix_QuickLoad_RAW(out->pcm.data(), Uint32(converted));
    return out->chunk != nullptr;
}

void SdlAudioOutput::FreeChunk(Chunk& entry) {
    if (!entry.chunk) return;
    for (int channel = 0; channel < kChannels; ++channel)
        if (voices_[std::size_t(channel)].used &&
            voices_[std::size_t(channel)].chunk == entry.chunk)
            Halt(channel);
    Mix_FreeChunk(entry.chunk);  // a quick-loaded chunk leaves its samples to us
    entry.chunk = nullptr;
    entry.pcm.clear();
}

// Both tests are needed: a loop waiting for its clip holds a channel that is not playing yet.
// Returns -1 when nothing is free.
int SdlAudioOutput::FreeChannel() const {
    for (int channel = 0; channel < kChannels; ++channel)
        if (!voices_[std::size_t(channel)].used && !Mix_Playing(channel)) return channel;
    return -1;
}

void SdlAudioOutput::Halt(int channel) {
    Mix_HaltChannel(channel);
    voices_[std::size_t(channel)] = Voice{};
}

// Multiplies source volume, one-shot scale, master gain and bus gain, then maps the result to the
// mixer's 0 to 128. With a volume of 0.5, a scale of 0.5 and the other gains at 1, the gain is
// 0.25 and the channel gets 32. A muted or freed source gets 0, and the master gain is 0 without a
// live listener.
void SdlAudioOutput::ApplyVolume(int channel) {
    const Voice& v = voices_[std::size_t(channel)];
    const AudioSource* source = v.used ? v.source.get() : nullptr;
    float gain = 0.0f;
    if (source && !source->Mute())
        gain = source->Volume() * v.scale * MasterGain() * AudioSystem::Get().BusGainOf(*source);
    Mix_Volume(channel, int(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void SdlAudioOutput::ApplySourceVolume(const AudioSource& source) {
    for (int channel = 0; channel < kChannels; ++channel)
        if (voices_[std::size_t(channel)].used &&
            voices_[std::size_t(channel)].source.get() == &source)
            ApplyVolume(channel);
}

void SdlAudioOutput::ApplyAllVolumes() {
    for (int channel = 0; channel < kChannels; ++channel)
        if (voices_[std::size_t(channel)].used) ApplyVolume(channel);
}

}  // namespace bh
