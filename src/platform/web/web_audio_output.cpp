/*
 * Plays clips through the browser's Web Audio, with the state split in two: Module.bhAudio holds
 * the page's context, buffers and sources, while voices_ and buffers_ hold the matching records
 * here, tied by voice index and buffer id. Open has to succeed first, because the page functions
 * use Module.bhAudio unchecked; until then Start does nothing, so no voice is in use and the
 * setters have nothing to touch. Start finds or makes the clip's buffer, takes a free voice,
 * starts it at zero gain and then applies the real volume. Update, hooked into the engine's frame,
 * halts voices that have ended or lost their source.
 */
#include "platform/web/web_audio_output.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/audio/sound_synth.h"
#include "platform/desktop/clip_synth_worker.h"
#include "platform/scene/assets.h"
#include "platform/scene/engine.h"
#include "platform/system/log.h"

namespace bh {
namespace {

// The page's side: one audio context, buffers by number (0 is none), voices by number. A voice is
// paused by holding its playback rate at zero, so it resumes where it stood.
EM_JS(int, WaOpen, (), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var a = Module.bhAudio = {
        ctx : new Context({latencyHint : "interactive"}),
        buffers : [ null ],
        voices : []
    };
    // Browsers start sound only from a tap or a key: the first one lets it out.
    var resume = function() {
        // The listeners stay installed, so a later tap also revives a context that was suspended
        // again. Capturing on the window lets them run before handlers further down can stop the
        // event.
        if (a.ctx.state != "running") a.ctx.resume();
    };
    [ "pointerdown", "touchstart", "keydown" ].forEach(
        function(type) { window.addEventListener(type, resume, {capture : true}); });
    return 1;
});

EM_JS(int, WaMakeBuffer, (const short* samples, int count, int rate), {
    var a = Module.bhAudio;
    var buffer = a.ctx.createBuffer(1, Math.max(1, count), rate);
    var from = new Int16Array(wasmMemory.buffer, samples, count);
    var to = buffer.getChannelData(0);
    for (var i = 0; i < count; ++i)
        to[i] = from[i] / 32768;
    a.buffers.push(buffer);
    return a.buffers.length - 1;
});

// The slot is emptied but not reused, so other ids keep their meaning.
EM_JS(void, WaFreeBuffer, (int id), { Module.bhAudio.buffers[id] = null; });

// Does nothing for an empty slot, so halting a voice twice does no harm. The handler is removed
// first because stop() would otherwise raise the ended event.
EM_JS(void, WaStop, (int voice), {
    var v = Module.bhAudio.voices[voice];
    if (!v) return;
    Module.bhAudio.voices[voice] = null;
    v.source.onended = null;
    try {
        v.source.stop();
    } catch (e) {
    }
    v.source.disconnect();
    v.gain.disconnect();
});

// Overwrites the slot without stopping what was there, so the voice must have been halted before.
// A one-shot of 1.5 s started at 12 s on the page's clock gets an until of 13.5; a loop has no
// end.
EM_JS(void, WaPlay, (int voice, int bufferId, int loop, double gain, int paused), {
    var a = Module.bhAudio;
    var buffer = a.buffers[bufferId];
    if (!buffer) return;
    var source = a.ctx.createBufferSource();
    source.buffer = buffer;
    source.loop = !!loop;
    var g = a.ctx.createGain();
    g.gain.value = gain;
    source.connect(g);
    g.connect(a.ctx.destination);
    var v = {
        source : source,
        gain : g,
        ended : false,
        until : loop ? Infinity : performance.now() / 1000 + buffer.duration
    };
    source.onended = function() {
        // Only marks the voice. Update sees the mark through WaPlaying and then clears both sides
        // together.
        v.ended = true;
    };
    if (paused) source.playbackRate.value = 0;
    source.start();
    a.voices[voice] = v;
});

EM_JS(void, WaSetGain, (int voice, double gain), {
    var v = Module.bhAudio.voices[voice];
    if (v) v.gain.gain.value = gain;
});

EM_JS(void, WaSetPaused, (int voice, int paused), {
    var v = Module.bhAudio.voices[voice];
    if (v) v.source.playbackRate.value = paused ? 0 : 1;
});

// Still sounding. Before the first tap the context stands still and ends nothing: a sound whose
// time has passed counts as ended then too, so the voices do not fill up with silent one-shots.
EM_JS(int, WaPlaying, (int voice), {
    var a = Module.bhAudio;
    var v = a.voices[voice];
    if (!v || v.ended) return 0;
    if (a.ctx.state != "running" && performance.now() / 1000 > v.until) return 0;
    return 1;
});

EM_JS(int, WaRate, (), { return Module.bhAudio.ctx.sampleRate; });

// The hook is added once per process and looks up the current output on each run, so it holds no
// pointer to an output that may be gone; another kind of output fails the cast and is skipped.
void AddUpdateHook() {
    static bool added = false;
    if (added) return;
    added = true;
    Engine::Get().AddFrameHook(FramePhase::AfterLateFrame, [] {
        if (auto* out = dynamic_cast<WebAudioOutput*>(AudioSystem::Get().Output())) out->Update();
    });
}

}  // namespace

WebAudioOutput::~WebAudioOutput() {
    if (!open_) return;
    for (int voice = 0; voice < kVoices; ++voice)
        WaStop(voice);
    for (auto& entry : buffers_)
        WaFreeBuffer(entry.second.id);
}

bool WebAudioOutput::Open(std::string* error) {
    if (open_) return true;
    if (!WaOpen()) {
        if (error) *error = "this browser has no Web Audio";
        return false;
    }
    open_ = true;
    // Takes over the audio system's present state, so settings made before opening apply from the
    // first sound.
    masterVolume_ = AudioSystem::Get().Volume();
    masterPaused_ = AudioSystem::Get().Paused();
    listenerLive_ = AudioSystem::Get().ListenerCount() > 0;
    AddUpdateHook();
    Log::Info("Audio: Web Audio, " + std::to_string(WaRate()) + " Hz, " + std::to_string(kVoices) +
              " voices");
    return true;
}

void WebAudioOutput::Update() {
    if (!open_) return;
    const bool live = AudioSystem::Get().ListenerCount() > 0;
    if (live != listenerLive_) {
        listenerLive_ = live;
        ApplyAllVolumes();
    }
    for (int voice = 0; voice < kVoices; ++voice) {
        Voice& v = voices_[std::size_t(voice)];
        if (!v.used) continue;
        const AudioSource* source = v.source.get();
        // The source is tested before it is used: the reference reads null once the source is
        // freed.
        if (!source || !source->IsActiveAndEnabled() || !WaPlaying(voice)) Halt(voice);
    }
}

// Counts slots in use, including paused and muted voices and finished ones that Update has not yet
// collected.
int WebAudioOutput::ActiveVoices() const {
    return int(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.used; }));
}

void WebAudioOutput::Start(const AudioSource& source, const AudioClip& clip, bool oneShot,
                           float volumeScale) {
    if (!open_) return;
    // Comes before the old main voice is halted, so a clip without sound leaves what the source is
    // playing alone.
    const int buffer = BufferFor(clip);
    if (!buffer) return;
    // Halting before FreeVoice also gives the slot back, so a restart succeeds even when all the
    // voices were busy.
    if (!oneShot)  // one main voice per source: Play restarts it
        for (int voice = 0; voice < kVoices; ++voice) {
            const Voice& v = voices_[std::size_t(voice)];
            if (v.used && !v.oneShot && v.source.get() == &source) Halt(voice);
        }
    const int voice = FreeVoice();
    if (voice < 0) {
        if (!warnedBusy_)
            Log::Warning("Audio: all " + std::to_string(kVoices) + " voices are busy; \"" +
                         clip.name + "\" is not heard");
        // Not reset afterwards, so a crowded scene logs this once rather than on each dropped
        // sound.
        warnedBusy_ = true;
        return;
    }
    listenerLive_ = AudioSystem::Get().ListenerCount() > 0;
    Voice& v = voices_[std::size_t(voice)];
    v.used = true;
    v.source = Ref<const AudioSource>(&source);
    v.oneShot = oneShot;
    v.scale = std::max(0.0f, volumeScale);
    v.buffer = buffer;
    // Starts at zero gain so nothing is heard at the wrong level before ApplyVolume, which needs
    // the voice fields filled in above. One-shots never loop, even when the source does.
    WaPlay(voice, buffer, (!oneShot && source.loop) ? 1 : 0, 0.0,
           masterPaused_ || source.IsPaused());
    ApplyVolume(voice);
}

// Ends the source's one-shots along with its main voice.
void WebAudioOutput::Stop(const AudioSource& source) {
    for (int voice = 0; voice < kVoices; ++voice)
        if (voices_[std::size_t(voice)].used && voices_[std::size_t(voice)].source.get() == &source)
            Halt(voice);
}

// Combines both pauses, so lifting the master pause leaves a source that was paused itself still
// paused. A voice whose source is gone counts as paused.
void WebAudioOutput::ApplyPause(int voice) {
    const Voice& v = voices_[std::size_t(voice)];
    const AudioSource* source = v.source.get();
    WaSetPaused(voice, masterPaused_ || !source || source->IsPaused());
}

// The flag is ignored: ApplyPause asks the source, which must already have its new state when this
// is called.
void WebAudioOutput::SetPaused(const AudioSource& source, bool) {
    for (int voice = 0; voice < kVoices; ++voice) {
        const Voice& v = voices_[std::size_t(voice)];
        if (v.used && v.source.get() == &source) ApplyPause(voice);
    }
}

// Mute and volume are read back from the source, which has already taken the new value.
void WebAudioOutput::SetMuted(const AudioSource& source, bool) {
    ApplySourceVolume(source);
}
void WebAudioOutput::SetVolume(const AudioSource& source, float) {
    ApplySourceVolume(source);
}

void WebAudioOutput::SetMasterPaused(bool paused) {
    masterPaused_ = paused;
    for (int voice = 0; voice < kVoices; ++voice)
        if (voices_[std::size_t(voice)].used) ApplyPause(voice);
}

void WebAudioOutput::SetMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    ApplyAllVolumes();
}

// The bus gains are read back from the audio system when each voice's volume is applied.
void WebAudioOutput::SetBusVolume(AudioBus, float) {
    ApplyAllVolumes();
}

// Returns the clip's buffer id, or 0 when it has no sound. The buffer is reused while name, sample
// address and count all match; otherwise it is replaced.
int WebAudioOutput::BufferFor(const AudioClip& clip) {
    if (maker_ && clip.samples.empty()) maker_->Await(clip);
    Buffer& entry = buffers_[&clip];
    if (entry.id && entry.name == clip.name && entry.samples == clip.samples.data() &&
        entry.count == clip.samples.size())
        return entry.id;
    if (entry.id) {
        // Voices still on the old buffer are halted before it is freed, so none goes on playing
        // the replaced sound.
        for (int voice = 0; voice < kVoices; ++voice)
            if (voices_[std::size_t(voice)].used && voices_[std::size_t(voice)].buffer == entry.id)
                Halt(voice);
        WaFreeBuffer(entry.id);
    }
    entry.name = clip.name;
    entry.samples = clip.samples.data();
    entry.count = clip.samples.size();
    AudioClip made;  // a clip nobody synthesised still gets its sound
    // The sound goes into a local clip and the original stays empty. The entry records that empty
    // state, so the next Start finds the buffer instead of synthesising again.
    if (clip.samples.empty()) SoundSynth::Synthesize(clip.name, &made);
    const std::vector<std::int16_t>& samples = clip.samples.empty() ? made.samples : clip.samples;
    if (samples.empty()) {
        Log::Error("Audio: the clip \"" + clip.name + "\" has no sound to play");
        // The entry may still carry the id freed above; left in place it would match next time and
        // hand out a dead buffer.
        buffers_.erase(&clip);
        return 0;
    }
    entry.id = WaMakeBuffer(samples.data(), int(samples.size()), SoundSynth::kSampleRate);
    return entry.id;
}

int WebAudioOutput::FreeVoice() const {
    for (int voice = 0; voice < kVoices; ++voice)
        if (!voices_[std::size_t(voice)].used) return voice;
    return -1;
}

// Clears the page's voice and the record together; a slot marked free while its source still
// played could no longer be stopped.
void WebAudioOutput::Halt(int voice) {
    WaStop(voice);
    voices_[std::size_t(voice)] = Voice{};
}

// The gain is a product, then limited to 0..1: volume 0.8, scale 0.5, master 1 and bus 0.5 give
// 0.2. A muted or missing source gives 0, and so does MasterGain while no listener is live.
void WebAudioOutput::ApplyVolume(int voice) {
    const Voice& v = voices_[std::size_t(voice)];
    const AudioSource* source = v.used ? v.source.get() : nullptr;
    float gain = 0.0f;
    if (source && !source->Mute())
        gain = source->Volume() * v.scale * MasterGain() * AudioSystem::Get().BusGainOf(*source);
    WaSetGain(voice, double(std::clamp(gain, 0.0f, 1.0f)));
}

void WebAudioOutput::ApplySourceVolume(const AudioSource& source) {
    for (int voice = 0; voice < kVoices; ++voice)
        if (voices_[std::size_t(voice)].used && voices_[std::size_t(voice)].source.get() == &source)
            ApplyVolume(voice);
}

void WebAudioOutput::ApplyAllVolumes() {
    for (int voice = 0; voice < kVoices; ++voice)
        if (voices_[std::size_t(voice)].used) ApplyVolume(voice);
}

}  // namespace bh
