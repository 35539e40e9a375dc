/*
 * Converts clips between JSON and structs, samples their tracks, moves playheads and runs their
 * events. Decode enforces what the rest relies on: keys in time order, no negative times and no
 * event past the clip's end. In a frame a player calls AdvanceClip for the new time and the
 * crossed events, SampleClipPose to write the pose, and FireDueEvents last. These functions keep
 * no playback state of their own; time, fade pose and weight are passed in by the player.
 */
#include "platform/animation/animation_clip.h"

#include <algorithm>
#include <glm/gtx/euler_angles.hpp>

#include "platform/scene/behaviour.h"
#include "platform/scene/object_path.h"
#include "platform/scene/registry.h"
#include "platform/system/log.h"

namespace bh {
namespace {

// A very long frame over a short looping clip still fires each pass's events, up to this many.
constexpr int kMaxPassesPerStep = 64;

// The matrix is Y * X * Z, so a vector is turned about z first, then x, then y. Changing the order
// would change every rotation key that uses more than one axis.
glm::quat QuatFromEuler(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    return glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z));
}

// The vector and the flag are filled for any property, but the quaternion only for rotation
// tracks, which are the ones that read it.
TrackSample SampleFromKey(TrackProperty property, const glm::vec3& value) {
    TrackSample s;
    s.vec = value;
    if (property == TrackProperty::Rotation) s.rotation = QuatFromEuler(value);
    s.active = value.x != 0.0f;
    return s;
}

// Events of the clip inside the span, in time order (copied: a call may change the clip's owner).
std::vector<AnimationEvent> EventsIn(const AnimationClip& clip, float from, float to,
                                     bool closedStart) {
    std::vector<AnimationEvent> hit;
    // The start is normally open and the end closed, so frames that meet at an event's time share
    // it out once: an event at 0.5 belongs to the span 0.3 to 0.5 and not to 0.5 to 0.7. A closed
    // start is for a fresh start or a new pass, where no earlier span has covered that time.
    for (const auto& e : clip.events)
        if ((closedStart ? e.time >= from : e.time > from) && e.time <= to) hit.push_back(e);
    // A stable sort keeps events with equal times in the order the clip lists them.
    std::stable_sort(hit.begin(), hit.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    return hit;
}

void FireSpan(const AnimationClip& clip, float from, float to, bool closedStart,
              const std::function<void(const AnimationEvent&)>& onEvent) {
    for (const auto& e : EventsIn(clip, from, to, closedStart))
        onEvent(e);
}

// One table serves both decoding and encoding, so a property's two directions cannot drift apart.
const std::vector<std::pair<TrackProperty, const char*>>& PropertyNames() {
    static const std::vector<std::pair<TrackProperty, const char*>> names = {
        {TrackProperty::Position, "position"},
        {TrackProperty::Rotation, "rotation"},
        {TrackProperty::Scale, "scale"},
        {TrackProperty::Active, "active"}};
    return names;
}

// Rejecting unknown keys turns a misspelt optional key, such as "lop" for "loop", into an error
// instead of a silent default.
void CheckKeys(const Json& v, std::initializer_list<const char*> allowed, const char* what) {
    for (auto& item : v.items()) {
        const std::string& key = item.key();  // clang 14 cannot capture a structured binding
        if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }) ==
            allowed.end())
            throw FieldError(std::string("unknown key \"") + key + "\" in " + what);
    }
}

float DecodeTime(const Json& v, const char* what) {
    if (!v.is_number() || v.get<double>() < 0.0) ThrowExpected(what, v);
    return v.get<float>();
}

TrackProperty DecodeProperty(const Json& v) {
    if (v.is_string())
        for (auto& [p, name] : PropertyNames())
            if (v.get<std::string>() == name) return p;
    ThrowExpected("a property \"position\", \"rotation\", \"scale\" or \"active\"", v);
}

// Active accepts a boolean or a number and is stored as 1 or 0. Scale accepts a single number for
// uniform scaling, so 2 becomes (2, 2, 2); everything else goes through the vec3 codec.
glm::vec3 DecodeKeyValue(TrackProperty property, const Json& v) {
    if (property == TrackProperty::Active) {
        if (v.is_boolean()) return glm::vec3(v.get<bool>() ? 1.0f : 0.0f);
        if (v.is_number()) return glm::vec3(v.get<double>() != 0.0 ? 1.0f : 0.0f);
        ThrowExpected("true or false", v);
    }
    if (property == TrackProperty::Scale && v.is_number()) return glm::vec3(v.get<float>());
    glm::vec3 out(0.0f);
    FieldCodec<glm::vec3>::Decode(v, out, nullptr);
    return out;
}

AnimationKey DecodeKey(TrackProperty property, const Json& v) {
    if (!v.is_array() || v.size() != 2) ThrowExpected("a key [time, value]", v);
    AnimationKey key;
    key.time = DecodeTime(v[0], "a key time in seconds, 0 or more");
    key.value = DecodeKeyValue(property, v[1]);
    return key;
}

// A missing path stays empty, which means the animated object itself; property and at least one
// key are required.
AnimationTrack DecodeTrack(const Json& v) {
    if (!v.is_object()) ThrowExpected("a track {\"path\", \"property\", \"keys\"}", v);
    CheckKeys(v, {"path", "property", "keys"}, "a track");
    AnimationTrack track;
    if (v.contains("path")) FieldCodec<std::string>::Decode(v["path"], track.path, nullptr);
    if (!v.contains("property")) throw FieldError("a track needs a \"property\"");
    track.property = DecodeProperty(v["property"]);
    if (!v.contains("keys") || !v["keys"].is_array() || v["keys"].empty())
        throw FieldError("a track needs a list of keys [[time, value], ...]");
    for (std::size_t i = 0; i < v["keys"].size(); ++i) {
        AnimationKey key = DecodeKey(track.property, v["keys"][i]);
        // Equal times are allowed and make a jump: with keys at 0, 1, 1 and 2, sampling at exactly
        // 1 gives the second of the pair.
        if (!track.keys.empty() && key.time < track.keys.back().time)
            throw FieldError("key " + std::to_string(i) +
                             " comes before the key ahead of it; keys go in time order");
        track.keys.push_back(key);
    }
    return track;
}

AnimationEvent DecodeEvent(const Json& v, RefResolver* r) {
    if (!v.is_object()) ThrowExpected("an event {\"time\", \"call\", \"args\"}", v);
    CheckKeys(v, {"time", "call", "args", "target"}, "an event");
    AnimationEvent event;
    if (!v.contains("time")) throw FieldError("an event needs a \"time\"");
    event.time = DecodeTime(v["time"], "an event time in seconds, 0 or more");
    FieldCodec<EventBinding>::Decode(v, event.call, r);
    event.explicitTarget = event.call.target.get() != nullptr;
    return event;
}

// Adds the item's index to an error from inside the list. Together with the clip's own prefix a
// message reads: clip "Walk": track 1: key 2 comes before the key ahead of it.
template <class T, class F>
std::vector<T> DecodeList(const Json& v, const char* what, F decodeOne) {
    if (!v.is_array()) ThrowExpected(what, v);
    std::vector<T> out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        try {
            out.push_back(decodeOne(v[i]));
        } catch (const FieldError& e) {
            throw FieldError(std::string(what) + " " + std::to_string(i) + ": " + e.what());
        }
    }
    return out;
}

// Keys are in time order, so the last one of each track is enough. A last key at 0.8 and an event
// at 1.2 give 1.2, so a derived length never leaves an event past the end.
float NaturalLength(const AnimationClip& clip) {
    float end = 0.0f;
    for (const auto& t : clip.tracks)
        if (!t.keys.empty()) end = std::max(end, t.keys.back().time);
    for (const auto& e : clip.events)
        end = std::max(end, e.time);
    return end;
}

// Active goes back out as a boolean. A uniform scale read from one number is written as a full
// vector.
Json EncodeKeyValue(TrackProperty property, const glm::vec3& value) {
    if (property == TrackProperty::Active) return value.x != 0.0f;
    return FieldCodec<glm::vec3>::Encode(value);
}

}  // namespace

const char* TrackPropertyName(TrackProperty property) {
    for (auto& [p, name] : PropertyNames())
        if (p == property) return name;
    return "?";
}

// Holds the first value before the first key and the last value after the last one. Between keys
// only the member the property uses is set; the others keep their defaults.
TrackSample SampleTrack(const AnimationTrack& track, float time) {
    const auto& keys = track.keys;
    if (keys.empty()) return TrackSample{};
    if (time <= keys.front().time) return SampleFromKey(track.property, keys.front().value);
    if (time >= keys.back().time) return SampleFromKey(track.property, keys.back().value);
    // The time lies strictly between the first and last key here, so the search finds a key that
    // is neither the first nor past the end, and both neighbours exist.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const AnimationKey& k) { return t < k.time; });
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    if (track.property == TrackProperty::Active) return SampleFromKey(track.property, a.value);
    float span = b.time - a.time;
    // Share of the way from a to b: keys at 0 and 0.5 sampled at 0.2 give 0.4, so a position going
    // from 20 to -20 stands at 4.
    float w = span > 0.0f ? (time - a.time) / span : 1.0f;
    TrackSample s;
    if (track.property == TrackProperty::Rotation) {
        s.rotation = glm::slerp(QuatFromEuler(a.value), QuatFromEuler(b.value), w);
    } else {
        s.vec = glm::mix(a.value, b.value, w);
    }
    return s;
}

// Reads the same local values that WriteTrackValue sets, so a captured pose can be blended without
// converting spaces.
TrackSample ReadTrackValue(const AnimationTrack& track, const SceneObject& object) {
    TrackSample s;
    switch (track.property) {
        case TrackProperty::Position:
            s.vec = object.LocalPosition();
            break;
        case TrackProperty::Rotation:
            s.rotation = object.LocalRotation();
            break;
        case TrackProperty::Scale:
            s.vec = object.LocalScale();
            break;
        case TrackProperty::Active:
            s.active = object.ActiveSelf();
            break;
    }
    return s;
}

void WriteTrackValue(const AnimationTrack& track, const TrackSample& sample, SceneObject& object,
                     const TrackSample* from, float weight) {
    bool blend = from && weight < 1.0f;
    float w = std::clamp(weight, 0.0f, 1.0f);
    switch (track.property) {
        case TrackProperty::Position:
            object.SetLocalPosition(blend ? glm::mix(from->vec, sample.vec, w) : sample.vec);
            break;
        case TrackProperty::Rotation:
            object.SetLocalRotation(blend ? glm::slerp(from->rotation, sample.rotation, w)
                                          : sample.rotation);
            break;
        case TrackProperty::Scale:
            object.SetLocalScale(blend ? glm::mix(from->vec, sample.vec, w) : sample.vec);
            break;
        case TrackProperty::Active:
            // An on/off state cannot be blended, so it takes the new clip's value at once even
            // during a fade. Comparing first avoids a SetActive call on every frame.
            if (object.ActiveSelf() != sample.active) object.SetActive(sample.active);
            break;
    }
}

SceneObject* FindTrackTarget(SceneObject* root, const std::string& path) {
    if (!root) return nullptr;
    return path.empty() ? root : DescendPath(root, std::string_view(path));
}

ClipPose CaptureClipPose(const AnimationClip& clip, SceneObject* root) {
    ClipPose pose;
    pose.reserve(clip.tracks.size());
    for (const auto& track : clip.tracks) {
        SceneObject* target = FindTrackTarget(root, track.path);
        // A missing target still takes a slot, which keeps the pose's indices in step with the
        // clip's tracks.
        pose.push_back(target ? std::optional<TrackSample>(ReadTrackValue(track, *target))
                              : std::nullopt);
    }
    return pose;
}

void SampleClipPose(const AnimationClip& clip, float time, SceneObject* root,
                    const ClipPose* fadeFrom, float weight,
                    const std::function<void(const AnimationTrack&)>& onMissing) {
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        const AnimationTrack& track = clip.tracks[i];
        SceneObject* target = FindTrackTarget(root, track.path);
        if (!target) {
            onMissing(track);
            continue;
        }
        const TrackSample* from = nullptr;
        // A track with no captured value, because its object was not found when the fade began, is
        // written at full strength.
        if (fadeFrom && i < fadeFrom->size() && (*fadeFrom)[i]) from = &*(*fadeFrom)[i];
        WriteTrackValue(track, SampleTrack(track, time), *target, from, weight);
    }
}

float AdvanceClip(const AnimationClip& clip, bool loop, float time, float delta, bool fromStart,
                  const std::function<void(const AnimationEvent&)>& onEvent, bool* finished) {
    *finished = false;
    const float length = clip.length;
    // A negative delta, as from a negative speed, counts as 0: the playhead holds still and does
    // not run backwards.
    float end = time + std::max(delta, 0.0f);
    if (length <= 0.0f) {  // an instant: its events once, nothing to loop over
        if (fromStart) FireSpan(clip, 0.0f, 0.0f, true, onEvent);
        *finished = !loop;
        return 0.0f;
    }
    if (!loop) {
        // The last span includes the end itself, so an event at exactly the clip's length fires.
        // Returning the length leaves the final pose in place.
        if (end >= length) {
            FireSpan(clip, time, length, fromStart, onEvent);
            *finished = true;
            return length;
        }
        FireSpan(clip, time, end, fromStart, onEvent);
        return end;
    }
    bool closed = fromStart;
    int passes = 0;
    // Each turn finishes one pass. With length 1, time 0.8 and delta 1.5, end starts at 2.3: the
    // spans are 0.8 to 1, then 0 to 1, then 0 to 0.3 after the loop, and 0.3 is returned. Later
    // passes have a closed start so that events at time 0 fire on each of them.
    while (end >= length && passes < kMaxPassesPerStep) {
        FireSpan(clip, time, length, closed, onEvent);
        end -= length;
        time = 0.0f;
        closed = true;
        ++passes;
    }
    // Reached when the pass limit ran out: the remaining whole passes are dropped with their
    // events, and the playhead still lands at the right place in the loop.
    if (end >= length) end = std::fmod(end, length);
    FireSpan(clip, time, end, closed, onEvent);
    return end;
}

// Class, operation and target are looked up by name at each firing, and a failed lookup goes to
// onMissing before anything is run. Static operations skip the target search and are invoked with
// a null component.
void FireAnimationEvent(const AnimationEvent& event, SceneObject* animated,
                        const std::function<void(const std::string& problem)>& onMissing) {
    const EventBinding& call = event.call;
    const ClassInfo* info = Registry::Find(call.ClassPart());
    if (!info) return onMissing("there is no class " + call.ClassPart());
    const OperationInfo* op = info->FindOperation(call.OperationPart());
    if (!op) return onMissing(info->name + " has no operation " + call.OperationPart());
    Component* on = nullptr;
    if (!op->isStatic) {
        // A named target that is gone must not fall back to the animated object, or the call would
        // run on the wrong one.
        SceneObject* target = event.explicitTarget ? call.target.get() : animated;
        if (!target) return onMissing("its target object is gone");
        on = FindComponentByClass(target, info->name);
        if (!on) return onMissing(target->Path() + " has no " + info->name);
    }
    std::vector<Json> args(call.args.begin(), call.args.end());
    auto run = [&] { op->invoke(on, args, nullptr); };
    // Behaviours run through their own Guarded. For other components and static operations, where
    // the cast gives null, an exception is caught below so that the events after this one still
    // run.
    if (auto* behaviour = dynamic_cast<Behaviour*>(on)) {
        std::string hook = "animation event " + call.OperationPart();
        behaviour->Guarded(hook.c_str(), run);
        return;
    }
    try {
        run();
    } catch (const std::exception& e) {
        Log::Error("Animation event " + call.call + " failed: " + e.what());
    }
}

Json FieldCodec<AnimationClip>::Encode(const AnimationClip& clip) {
    Json tracks = Json::array();
    for (const auto& t : clip.tracks) {
        Json keys = Json::array();
        for (const auto& k : t.keys)
            keys.push_back(Json::array({double(k.time), EncodeKeyValue(t.property, k.value)}));
        tracks.push_back(
            {{"path", t.path}, {"property", TrackPropertyName(t.property)}, {"keys", keys}});
    }
    Json events = Json::array();
    for (const auto& e : clip.events) {
        Json j = FieldCodec<EventBinding>::Encode(e.call);
        // Indexing adds a null entry when the key is absent, so this erase covers both a null
        // target and a missing one.
        if (j["target"].is_null()) j.erase("target");
        j["time"] = double(e.time);
        if (!j.contains("args")) j["args"] = Json::array();
        events.push_back(j);
    }
    // The length is always written, so a derived one becomes explicit when the clip is read again.
    return {{"name", clip.name},
            {"length", double(clip.length)},
            {"loop", clip.loop},
            {"tracks", tracks},
            {"events", events}};
}

void FieldCodec<AnimationClip>::Decode(const Json& v, AnimationClip& out, RefResolver* r) {
    if (!v.is_object() || !v.contains("name") || !v["name"].is_string() ||
        v["name"].get<std::string>().empty())
        ThrowExpected("a clip {\"name\", \"length\", \"loop\", \"tracks\", \"events\"}", v);
    // Decoding fills a local clip that is moved to out only at the end, so a failure leaves out as
    // it was. The name is read before the try block because the error prefix needs it.
    AnimationClip clip;
    clip.name = v["name"].get<std::string>();
    try {
        CheckKeys(v, {"name", "length", "loop", "tracks", "events"}, "a clip");
        if (v.contains("loop")) FieldCodec<bool>::Decode(v["loop"], clip.loop, r);
        if (v.contains("tracks"))
            clip.tracks = DecodeList<AnimationTrack>(v["tracks"], "track", DecodeTrack);
        if (v.contains("events"))
            clip.events = DecodeList<AnimationEvent>(
                v["events"], "event", [r](const Json& e) { return DecodeEvent(e, r); });
        // Must come after tracks and events are decoded, since NaturalLength reads both.
        clip.length = v.contains("length")
                          ? DecodeTime(v["length"], "a length in seconds, 0 or more")
                          : NaturalLength(clip);
        // Playback spans stop at the clip's length, so an event beyond it could never fire.
        for (const auto& e : clip.events)
            if (e.time > clip.length)
                throw FieldError("an event at " + std::to_string(e.time) +
                                 " s is past the clip's end");
    } catch (const FieldError& e) {
        throw FieldError("clip \"" + clip.name + "\": " + e.what());
    }
    out = std::move(clip);
}

}  // namespace bh

namespace bh {

void FireDueEvents(
    const std::string& clipName, const std::vector<AnimationEvent>& due, SceneObject* animated,
    const std::function<bool()>& stillCurrent,
    const std::function<void(const std::string& key, const std::string& problem)>& report) {
    for (const auto& e : due) {
        // Checked before each event, so the one that switches clips completes and only those after
        // it are dropped.
        if (!stillCurrent()) break;
        // The key joins clip and call, so events of one clip that make the same call share one
        // report.
        FireAnimationEvent(e, animated, [&](const std::string& problem) {
            report(clipName + "|event|" + e.call.call,
                   "clip \"" + clipName + "\" event " + e.call.call + ": " + problem);
        });
    }
}

}  // namespace bh
