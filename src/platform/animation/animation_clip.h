#pragma once
// Keyframed clips described in scene data, and the sampling both the clip player (Animation) and
// the state machine (Animator) share. A clip animates the object it plays on and its descendants:
// each track names a child path ("" = the object itself, "Arm/Hand" descends by names) and a
// property; keys are linearly interpolated (rotations by slerp, "active" steps). Events call a
// bound operation when the playhead crosses their time.
//
// Scene form:
//   {"name": "Walk", "length": 1.0, "loop": true,
//    "tracks": [{"path": "LegL", "property": "rotation", "keys": [[0, [20, 0, 0]], [0.5, [-20, 0,
//    0]]]}], "events": [{"time": 0.5, "call": "Class.Operation", "args": [], "target":
//    "/Optional/Path"}]}

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <vector>

#include "../scene/engine.h"
#include "../scene/event_binding.h"
#include "../scene/field_codec.h"
#include "../scene/game_time.h"
#include "../scene/scene_object.h"
#include "../system/log.h"

namespace bh {

enum class TrackProperty { Position, Rotation, Scale, Active };

struct AnimationKey {
    float time = 0.0f;
    glm::vec3 value{0.0f};  // rotation: Euler degrees; active: x != 0
};

struct AnimationTrack {
    std::string path;
    TrackProperty property = TrackProperty::Position;
    std::vector<AnimationKey> keys;  // sorted by time
};

struct AnimationEvent {
    float time = 0.0f;
    // "Class.Operation" with args; without a target it runs on the animated object's behaviour of
    // that class.
    EventBinding call;
    bool explicitTarget =
        false;  // a target was named (so a destroyed one is not the animated object)
};

struct AnimationClip {
    std::string name;
    float length = 0.0f;  // seconds
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
};

// One sampled value of a track (the form the property takes on the object).
struct TrackSample {
    glm::vec3 vec{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool active = true;
};

TrackSample SampleTrack(const AnimationTrack& track, float time);
// The current local value of the track's property on an object (the start of a cross-fade).
TrackSample ReadTrackValue(const AnimationTrack& track, const SceneObject& object);
// Writes a sample; with a `from` value and weight < 1 the pose is blended from it.
void WriteTrackValue(const AnimationTrack& track, const TrackSample& sample, SceneObject& object,
                     const TrackSample* from = nullptr, float weight = 1.0f);
// The object a track animates under `root`; nullptr when the path finds nothing.
SceneObject* FindTrackTarget(SceneObject* root, const std::string& path);

// The current values of every track's property (nullopt where a path finds nothing): the pose a
// cross-fade starts from.
using ClipPose = std::vector<std::optional<TrackSample>>;
ClipPose CaptureClipPose(const AnimationClip& clip, SceneObject* root);
// Writes the clip's pose at `time` onto the objects under `root`; with `fadeFrom`, blended from
// that pose by `weight` (0..1). Tracks whose path finds nothing go to `onMissing`.
void SampleClipPose(const AnimationClip& clip, float time, SceneObject* root,
                    const ClipPose* fadeFrom, float weight,
                    const std::function<void(const AnimationTrack&)>& onMissing);

// Moves a playhead by `delta` seconds over the clip and calls `onEvent` for each event crossed, in
// order, once per pass. `fromStart` includes events at exactly `time` (the first step after the
// clip was started). Returns the new time; *finished is set when a clip that does not loop reached
// its end.
float AdvanceClip(const AnimationClip& clip, bool loop, float time, float delta, bool fromStart,
                  const std::function<void(const AnimationEvent&)>& onEvent, bool* finished);

// Runs an event's operation on its explicit target, or on the behaviour of the event's class on
// `animated`. Failures are logged; `onMissing` reports an absent target or behaviour instead so
// the caller can log it once.
void FireAnimationEvent(const AnimationEvent& event, SceneObject* animated,
                        const std::function<void(const std::string& problem)>& onMissing);

// Runs the events a clip crossed this frame, in order, while `stillCurrent` holds (an event that
// switches clips ends the old clip's run). Problems go to `report(key, problem)` so the caller can
// log each once.
void FireDueEvents(
    const std::string& clipName, const std::vector<AnimationEvent>& due, SceneObject* animated,
    const std::function<bool()>& stillCurrent,
    const std::function<void(const std::string& key, const std::string& problem)>& report);

const char* TrackPropertyName(TrackProperty property);

// Advances every live player of type T (Animation, Animator) by the frame's duration. A failing
// one is logged and the others go on; one destroyed or switched off by an earlier one is skipped.
template <class T>
void AdvanceLivePlayers(const char* kind) {
    const float dt = Time::DeltaTime();
    // The list is kept between frames so a steady frame allocates nothing; a nested call (an
    // event handler advancing players) gets its own.
    static std::vector<Ref<T>> kept;
    static bool busy = false;
    std::vector<Ref<T>> own;
    std::vector<Ref<T>>& live = busy ? own : kept;
    const bool outer = !busy;
    busy = true;
    live.clear();
    for (T* p : Engine::Get().View<T>())
        if (p->IsActiveAndEnabled()) live.emplace_back(p);
    for (auto& ref : live) {
        T* p = ref.get();
        if (!p || !p->IsActiveAndEnabled()) continue;
        try {
            p->Advance(dt);
        } catch (const std::exception& e) {
            Log::Error(std::string(kind) + " on " + p->Where() + " failed: " + e.what());
        }
    }
    live.clear();
    if (outer) busy = false;
}

template <>
struct FieldCodec<AnimationClip> {
    static const char* TypeName() { return "animation clip"; }
    static Json Encode(const AnimationClip& clip);
    static void Decode(const Json& v, AnimationClip& out, RefResolver* r);
};

}  // namespace bh
