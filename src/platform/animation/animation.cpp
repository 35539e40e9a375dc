/*
 * Registers the animation and media classes, and plays named clips on a component's owner. Play
 * and CrossFade both go through Start, which rewinds the playhead; UpdateAll then advances the
 * live players in the Animation phase. Advance moves the time, writes the pose and only then fires
 * the crossed events, since a handler may start or stop clips on this same player. Start and Stop
 * bump generation_, and Advance drops its remaining events once that number has changed.
 */
#include "platform/animation/animation.h"

#include "platform/animation/animator.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/engine_context.h"
#include "platform/scene/game_time.h"
#include "platform/scene/registry.h"
#include "platform/system/log.h"
#include "platform/ui/screen_fader.h"

namespace bh {

void RegisterAnimationAndMedia() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry::RegisterEnum<MeshShape>("MeshShape", {{"box", int(MeshShape::Box)},
                                                    {"sphere", int(MeshShape::Sphere)},
                                                    {"cylinder", int(MeshShape::Cylinder)},
                                                    {"capsule", int(MeshShape::Capsule)},
                                                    {"plane", int(MeshShape::Plane)},
                                                    {"cone", int(MeshShape::Cone)},
                                                    {"quad", int(MeshShape::Quad)}});
    Registry::Register<Animation>("Animation");
    Registry::Register<Animator>("Animator");
    Registry::Register<AudioSource>("AudioSource");
    Registry::Register<AudioListener>("AudioListener");
    Registry::Register<Camera>("Camera");
    Registry::Register<MeshRenderer>("MeshRenderer");
    Registry::Register<ScreenFader>("ScreenFader");
    // The hooks are added from the callback, so the engine is looked up when Wire runs it.
    EngineContext::Wire([] {
        Engine& engine = Engine::Get();
        engine.AddFrameHook(FramePhase::Animation, [] { Animation::UpdateAll(); });
        engine.AddFrameHook(FramePhase::Animation, [] { Animator::UpdateAll(); });
        engine.AddFrameHook(FramePhase::AfterLateFrame, [] { ScreenFader::UpdateAll(); });
    });
}

// Operations bound here can also be named by a clip's events, as in "Animation.Stop".
void Animation::Bind(ClassBinder<Animation>& b) {
    b.Field("clips", &Animation::clips)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("defaultClip", &Animation::defaultClip)
        .Field("speed", &Animation::speed)
        .Operation("Play", &Animation::Play)
        .Operation("CrossFade", &Animation::CrossFade)
        .Operation("Stop", &Animation::Stop);
}

// With duplicate names the first clip wins. The pointer goes into clips, so it holds only until
// that list changes.
const AnimationClip* Animation::FindClip(const std::string& clipName) const {
    for (const auto& clip : clips)
        if (clip.name == clipName) return &clip;
    return nullptr;
}

bool Animation::Play(const std::string& clipName) {
    return Start(clipName, 0.0f);
}

bool Animation::CrossFade(const std::string& clipName, float seconds) {
    return Start(clipName, seconds);
}

bool Animation::Start(const std::string& clipName, float fadeSeconds) {
    const AnimationClip* clip = FindClip(clipName);
    if (!clip) {
        Log::Error("Animation on " + Where() + " has no clip \"" + clipName + "\"");
        return false;
    }
    // Asking for the clip already playing leaves its time, fade and events alone; Stop first to
    // restart it.
    if (playing_ && current_ == clipName) return true;
    fadeFrom_.clear();
    fadeDuration_ = 0.0f;
    fadeElapsed_ = 0.0f;
    if (fadeSeconds > 0.0f && playing_) {
        // The snapshot follows the new clip's tracks, index for index, so SampleClipPose can pair
        // them. With nothing playing there is no fade, and the clip shows at full weight at once.
        fadeFrom_ = CaptureClipPose(*clip, Owner());
        fadeDuration_ = fadeSeconds;
    }
    current_ = clipName;
    time_ = 0.0f;
    playing_ = true;
    fresh_ = true;
    ++generation_;
    return true;
}

// Leaves the objects in their last pose and keeps current_, so CurrentClip still names the clip.
void Animation::Stop() {
    playing_ = false;
    fresh_ = false;
    time_ = 0.0f;
    fadeFrom_.clear();
    ++generation_;
}

bool Animation::IsPlaying(const std::string& clipName) const {
    return playing_ && current_ == clipName;
}

void Animation::Advance(float frameDelta) {
    if (!playing_) return;
    const AnimationClip* clip = FindClip(current_);
    if (!clip) {  // the clips were replaced under it
        ReportOnce(current_ + "|gone", "the clip \"" + current_ + "\" it was playing is gone");
        Stop();
        return;
    }
    advancing_ = clip->name;  // reuses its room: no allocation in a steady frame
    const std::string& clipName = advancing_;
    const std::uint64_t generation = generation_;
    std::vector<AnimationEvent> due;
    bool finished = false;
    // Events are collected here, not run: a handler could change clips while the clip pointer is
    // still needed for sampling.
    time_ = AdvanceClip(
        *clip, clip->loop, time_, frameDelta * speed, fresh_,
        [&](const AnimationEvent& e) { due.push_back(e); }, &finished);
    fresh_ = false;
    float weight = 1.0f;
    if (!fadeFrom_.empty()) {
        // The fade ignores speed: with a 0.5 s fade, a 0.1 s frame adds 0.2 of weight however fast
        // the clip runs.
        fadeElapsed_ += frameDelta;
        weight = fadeDuration_ > 0.0f ? std::min(1.0f, fadeElapsed_ / fadeDuration_) : 1.0f;
    }
    SampleClipPose(*clip, time_, Owner(), fadeFrom_.empty() ? nullptr : &fadeFrom_, weight,
                   [&](const AnimationTrack& t) {
                       ReportOnce(clipName + "|" + t.path, "clip \"" + clipName + "\" animates \"" +
                                                               t.path +
                                                               "\", which finds no object");
                   });
    if (weight >= 1.0f) fadeFrom_.clear();
    // Cleared before the events run, so a handler that replays this clip gets a real restart and
    // its new run is not switched off afterwards.
    if (finished) playing_ = false;
    // Events last, so they see this frame's pose; one that switches clips ends the old clip's run.
    FireDueEvents(
        clipName, due, Owner(), [&] { return generation_ == generation; },
        [&](const std::string& key, const std::string& problem) { ReportOnce(key, problem); });
}

void Animation::UpdateAll() {
    AdvanceLivePlayers<Animation>("Animation");
}

// A defaultClip that names no clip is logged by Start; with no default and no clips nothing plays,
// silently.
void Animation::OnLive() {
    if (!playAutomatically) return;
    const std::string name = !defaultClip.empty() ? defaultClip
                             : clips.empty()      ? std::string()
                                                  : clips.front().name;
    if (!name.empty()) Play(name);
}

// Stopping here makes the next OnLive start its clip from the beginning instead of finding it
// still playing.
void Animation::OnUnlive() {
    Stop();
}

// Keys stay in reported_ for the component's life, so a problem met every frame logs one line.
void Animation::ReportOnce(const std::string& key, const std::string& problem) {
    if (!reported_.insert(key).second) return;
    Log::Error("Animation on " + Where() + ": " + problem);
}

std::string Animation::Where() const {
    return Owner() ? Owner()->Path() : std::string("?");
}

}  // namespace bh
