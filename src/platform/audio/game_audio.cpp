/*
 * Plays music, effects and speech by clip name or text on three sources made on first use under
 * one kept object. Music and effects start at once; speech starts at once without an output, and
 * otherwise goes to the synthesiser and is collected by Update. Update must therefore run every
 * frame, both to start finished sentences and to set the music ducking.
 */
#include "platform/audio/game_audio.h"

#include <cstdint>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/sound_synth.h"
#include "platform/audio/speech_synth.h"
#include "platform/context/engine_context.h"
#include "platform/input/input.h"
#include "platform/scene/assets.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/system/log.h"

namespace bh {

GameAudio& GameAudio::Get() {
    return EngineContext::Current().gameAudio();
}

// Defined here, where SpeechSynth is a complete type, because the unique_ptr to it cannot be
// destroyed with the header's forward declaration alone.
GameAudio::~GameAudio() = default;

// The kept object and its three sources, made again after a fresh start freed them.
AudioSource* GameAudio::Source(Ref<AudioSource>& slot, const char* child) {
    if (AudioSource* s = slot.get()) return s;
    Scene* kept = Engine::Get().PersistentScene();
    if (!kept) return nullptr;
    if (!holder_.get()) holder_ = Ref<SceneObject>(kept->CreateRoot("GameAudio"));
    SceneObject* holder = holder_.get();
    // An empty slot does not prove the child is gone, so an existing child and its source are
    // taken up again before new ones are made.
    SceneObject* object = holder->FindChild(child);
    if (!object) object = holder->CreateChild(child);
    AudioSource* source = object->Get<AudioSource>();
    if (!source) source = object->Add<AudioSource>();
    source->music = std::string(child) == "Music";  // speech and effects: the effects bus
    if (source->music) source->SetVolume(kMusicLevel);
    slot = Ref<AudioSource>(source);
    return source;
}

void GameAudio::PlayMusic(const std::string& clipName) {
    std::shared_ptr<AudioClip> clip = Assets::FindClip(clipName);
    if (!clip) {
        Log::Warning("GameAudio: there is no music clip \"" + clipName + "\"");
        return;
    }
    AudioSource* music = Source(music_, "Music");
    if (!music) return;
    // Asking for the same clip again, say on each scene load, does not restart it. Paused music
    // counts as not playing, so it starts again from the beginning.
    if (music->clip == clip && music->IsPlaying()) return;
    music->clip = clip;
    music->loop = true;
    music->Play();
}

void GameAudio::StopMusic() {
    // Reads the slot directly, since Source would create the object just to stop it.
    if (AudioSource* music = music_.get()) music->Stop();
}

std::string GameAudio::MusicClip() const {
    const AudioSource* music = music_.get();
    return music && music->clip && music->IsPlaying() ? music->clip->name : std::string();
}

void GameAudio::PlayEffect(const std::string& clipName, float volumeScale) {
    std::shared_ptr<AudioClip> clip = Assets::FindClip(clipName);
    if (!clip) {
        Log::Warning("GameAudio: there is no sound \"" + clipName + "\"");
        return;
    }
    if (AudioSource* effects = Source(effects_, "Effects")) effects->PlayOneShot(clip, volumeScale);
}

std::shared_ptr<AudioClip> GameAudio::SpeechClip() {
    if (!speechClip_) speechClip_ = std::make_shared<AudioClip>();
    return speechClip_;
}

void GameAudio::Speak(const std::string& text) {
    if (text.empty()) return;
    if (!AudioSystem::Get().Output()) {
        // Size counts bytes: a 20-byte text lasts 0.3 + 20 * 0.065 = 1.6 seconds.
        const double seconds = 0.3 + kSecondsPerChar * double(text.size());
        StartSpeech(text, std::vector<std::int16_t>(), seconds);
        return;
    }
    if (!synth_) synth_ = std::make_unique<SpeechSynth>();
    synth_->Request(text);
}

void GameAudio::StartSpeech(const std::string& text, std::vector<std::int16_t> samples,
                            double seconds) {
    AudioSource* speech = Source(speech_, "Speech");
    if (!speech) return;
    speech->Stop();  // before the samples change under the voice playing them
    std::shared_ptr<AudioClip> clip = SpeechClip();
    clip->name = kSpeechPrefix + text;
    clip->loop = false;
    clip->samples = std::move(samples);
    clip->length = float(seconds);
    speech->clip = clip;
    speech->loop = false;
    speech->Play();
}

void GameAudio::StopSpeech() {
    // Stop reaches only a sentence already on the source; one still being made has to be cancelled
    // at the synthesiser, or Update could start it later.
    if (synth_) synth_->Cancel();
    if (AudioSource* speech = speech_.get()) speech->Stop();
}

bool GameAudio::Speaking() const {
    const AudioSource* speech = speech_.get();
    return (speech && speech->IsPlaying()) || (synth_ && synth_->Voicing());
}

// The page says it with its own voice (the browser): nothing plays on the speech source, but the
// sentence is recorded there as said, as the desktop's would be.
void GameAudio::NoteVoiced(const std::string& text) {
    AudioSource* speech = Source(speech_, "Speech");
    if (!speech) return;
    speech->Stop();
    std::shared_ptr<AudioClip> clip = SpeechClip();
    clip->name = kSpeechPrefix + text;
    clip->loop = false;
    clip->samples.clear();
    clip->length = 0.0f;
    // Recorded directly rather than through Play, which would also start a voice on the output.
    AudioSystem::Get().RecordPlay(*speech, *clip, false);
}

void GameAudio::Shutdown() {
    StopSpeech();
    // The empty pointer is also what makes a later Speak create a new synthesiser.
    synth_.reset();  // joins the speech thread
}

void GameAudio::Update() {
    SpeechSynth::Spoken spoken;
    // Takes everything finished since the last frame. If two sentences are waiting, the second
    // stops the first as it starts, so only the newest is heard.
    while (synth_ && synth_->TakeFinished(&spoken)) {
        if (spoken.voiced) {
            NoteVoiced(spoken.text);
            continue;
        }
        if (spoken.samples.empty()) {
            if (!warnedSpeech_) Log::Warning("GameAudio: nothing is read aloud: " + spoken.error);
            warnedSpeech_ = true;
            continue;
        }
        // Worked out before the call, because the samples are moved out in its arguments and their
        // count would be lost.
        const double seconds = double(spoken.samples.size()) / SoundSynth::kSampleRate;
        StartSpeech(spoken.text, std::move(spoken.samples), seconds);
    }
    // Comes after the loop so that speech started this frame ducks the music at once. Calling it
    // each frame is cheap, as an unchanged state returns early.
    AudioSystem::Get().SetMusicDucked(Speaking() || Input::Captured());
}

}  // namespace bh
