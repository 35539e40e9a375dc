/*
 * Decodes states, parameters and transitions from scene JSON and runs them as a state machine that
 * poses the owner's objects. The codecs throw on malformed input, while names that link to nothing
 * are checked at start and logged. Advance starts the machine if needed, lets TryTransitions take
 * a transition, then has PlayStateClip move the playhead, write the pose and fire events last.
 * Enter switches states for the start, for Play and for transitions alike, resetting times and
 * fade. Parameter values live in values_, which starting refills from the defaults, so the setters
 * start the machine before they write.
 */
#include "platform/animation/animator.h"

#include <algorithm>

#include "platform/scene/engine.h"
#include "platform/scene/game_time.h"
#include "platform/scene/registry.h"
#include "platform/system/log.h"

namespace bh {
namespace {

// Reserved as a transition's source: TryTransitions reads every from equal to this as a wildcard,
// so a state with this name cannot have transitions of its own.
constexpr const char* kAnyState = "Any";

// Refuses unlisted keys, so that a misspelt optional key is an error instead of silently leaving
// its default in place. Callers check that v is an object first.
void CheckKeys(const Json& v, std::initializer_list<const char*> allowed, const char* what) {
    for (auto& item : v.items()) {
        const std::string& key = item.key();  // clang 14 cannot capture a structured binding
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }))
            throw FieldError(std::string("unknown key \"") + key + "\" in " + what);
    }
}

std::string RequiredName(const Json& v, const char* key, const char* what) {
    // The order of the tests matters: operator[] on a const Json needs the key to be present, and
    // get needs a string.
    if (!v.contains(key) || !v[key].is_string() || v[key].get<std::string>().empty())
        throw FieldError(std::string(what) + " needs a \"" + key + "\" text");
    return v[key].get<std::string>();
}

AnimatorCondition DecodeCondition(const Json& v) {
    if (!v.is_object()) ThrowExpected("a condition {\"parameter\", \"value\"}", v);
    CheckKeys(v, {"parameter", "value"}, "a condition");
    AnimatorCondition c;
    c.parameter = RequiredName(v, "parameter", "a condition");
    // Without a value the condition keeps its default of true, so {"parameter": "isWalking"} waits
    // for isWalking to be set.
    if (v.contains("value")) FieldCodec<bool>::Decode(v["value"], c.value, nullptr);
    return c;
}

}  // namespace

Json FieldCodec<AnimatorState>::Encode(const AnimatorState& s) {
    Json j = {{"name", s.name}, {"clip", s.clip}, {"speed", double(s.speed)}};
    // Written only when set; writing a value for an unset loop would pin the state to it and cut
    // it off from the clip's own setting.
    if (s.loop) j["loop"] = *s.loop;
    return j;
}

void FieldCodec<AnimatorState>::Decode(const Json& v, AnimatorState& out, RefResolver* r) {
    if (!v.is_object()) ThrowExpected("a state {\"name\", \"clip\", \"loop\", \"speed\"}", v);
    CheckKeys(v, {"name", "clip", "loop", "speed"}, "a state");
    AnimatorState s;
    s.name = RequiredName(v, "name", "a state");
    if (v.contains("clip")) FieldCodec<std::string>::Decode(v["clip"], s.clip, r);
    // Decoded through a plain bool because the field is optional: an absent key must stay unset,
    // which differs from false.
    if (v.contains("loop")) {
        bool loop = false;
        FieldCodec<bool>::Decode(v["loop"], loop, r);
        s.loop = loop;
    }
    if (v.contains("speed")) FieldCodec<float>::Decode(v["speed"], s.speed, r);
    // Assigned only once everything has decoded, so a throw above leaves out as it was. The other
    // two codecs do the same.
    out = std::move(s);
}

Json FieldCodec<AnimatorParameter>::Encode(const AnimatorParameter& p) {
    bool trigger = p.type == AnimatorParameterType::Trigger;
    Json j = {{"name", p.name}, {"type", trigger ? "trigger" : "bool"}};
    // A trigger has no default to write, since EnsureStarted leaves triggers unset whatever
    // defaultValue holds.
    if (!trigger) j["default"] = p.defaultValue;
    return j;
}

void FieldCodec<AnimatorParameter>::Decode(const Json& v, AnimatorParameter& out, RefResolver* r) {
    if (!v.is_object())
        ThrowExpected("a parameter {\"name\", \"type\": \"bool\" or \"trigger\", \"default\"}", v);
    CheckKeys(v, {"name", "type", "default"}, "a parameter");
    AnimatorParameter p;
    p.name = RequiredName(v, "name", "a parameter");
    // An absent type means bool, but one that is present must be a non-empty text: "type": 3
    // throws here, and "type": "int" throws below.
    std::string type = v.contains("type") ? RequiredName(v, "type", "a parameter") : "bool";
    if (type == "trigger") {
        p.type = AnimatorParameterType::Trigger;
    } else if (type != "bool") {
        throw FieldError("parameter \"" + p.name + "\": type \"" + type +
                         "\" is neither \"bool\" nor \"trigger\"");
    }
    if (v.contains("default")) FieldCodec<bool>::Decode(v["default"], p.defaultValue, r);
    out = std::move(p);
}

Json FieldCodec<AnimatorTransition>::Encode(const AnimatorTransition& t) {
    Json conditions = Json::array();
    for (const auto& c : t.conditions)
        conditions.push_back({{"parameter", c.parameter}, {"value", c.value}});
    Json j = {{"from", t.from},
              {"to", t.to},
              {"conditions", conditions},
              {"duration", double(t.duration)}};
    // Left out when unset, because an exit time of 0 is a different thing: it counts as a way out
    // of the state and lets a transition exist without conditions.
    if (t.exitTime) j["exitTime"] = double(*t.exitTime);
    return j;
}

void FieldCodec<AnimatorTransition>::Decode(const Json& v, AnimatorTransition& out,
                                            RefResolver* r) {
    if (!v.is_object())
        ThrowExpected("a transition {\"from\", \"to\", \"conditions\", \"exitTime\", \"duration\"}",
                      v);
    CheckKeys(v, {"from", "to", "conditions", "exitTime", "duration"}, "a transition");
    AnimatorTransition t;
    t.from = RequiredName(v, "from", "a transition");
    t.to = RequiredName(v, "to", "a transition");
    if (v.contains("conditions")) {
        if (!v["conditions"].is_array()) ThrowExpected("conditions as a list", v["conditions"]);
        for (const auto& c : v["conditions"])
            t.conditions.push_back(DecodeCondition(c));
    }
    if (v.contains("exitTime")) {
        float exit = 0.0f;
        FieldCodec<float>::Decode(v["exitTime"], exit, r);
        t.exitTime = exit;
    }
    if (v.contains("duration")) FieldCodec<float>::Decode(v["duration"], t.duration, r);
    // With neither of them ConditionsHold would find nothing to refuse, and the state would be
    // left at the next check.
    if (t.conditions.empty() && !t.exitTime)
        throw FieldError("the transition " + t.from + " -> " + t.to +
                         " needs conditions or an exit time");
    out = std::move(t);
}

// Scene data refers to the fields by these strings, so changing one breaks existing data even if
// the member keeps its name.
void Animator::Bind(ClassBinder<Animator>& b) {
    b.Field("clips", &Animator::clips)
        .Field("states", &Animator::states)
        .Field("parameters", &Animator::parameters)
        .Field("transitions", &Animator::transitions)
        .Field("defaultState", &Animator::defaultState)
        .Field("speed", &Animator::speed)
        .Operation("SetBool", &Animator::SetBool)
        .Operation("GetBool", &Animator::GetBool)
        .Operation("SetTrigger", &Animator::SetTrigger)
        .Operation("ResetTrigger", &Animator::ResetTrigger)
        .Operation("Play", &Animator::Play);
}

// With duplicate names the first entry wins, as in the two lookups below. The pointer leads into
// the vector and is good only until that vector changes.
const AnimatorState* Animator::FindState(const std::string& name) const {
    for (const auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

const AnimatorParameter* Animator::FindParameter(const std::string& name) const {
    for (const auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

const AnimationClip* Animator::FindClip(const std::string& name) const {
    for (const auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

// Parameters and the default state are taken up at first use rather than when going live, so a
// behaviour on the same object may set parameters in its own OnCreate whatever the order.
void Animator::EnsureStarted() {
    if (started_) return;
    started_ = true;
    Validate();
    values_.clear();
    // A bool with default true starts true; a trigger starts false even if its data carried a
    // default of true.
    for (const auto& p : parameters)
        values_[p.name] = p.type == AnimatorParameterType::Bool && p.defaultValue;
    current_.clear();
    // A named default state wins, else the first in the list: with states Idle and Walk and no
    // default, Idle. CurrentClip repeats this choice for an Animator that has not started, so the
    // two must stay in step.
    const std::string first = !defaultState.empty() ? defaultState
                              : states.empty()      ? std::string()
                                                    : states[0].name;
    // Leaves current_ empty, which makes Advance return before it plays anything.
    if (first.empty()) return;
    if (!FindState(first)) {
        ReportOnce("default", "the default state \"" + first + "\" is not among its states");
        return;
    }
    // No fade at the start, so the first state's clip applies at full weight from its first frame.
    Enter(first, 0.0f);
}

// Data that names what is not there is logged once; such transitions never fire.
std::vector<std::pair<std::string, std::string>> Animator::LinkProblems() const {
    // Each pair is a key for ReportOnce and the text to log. The key names the missing thing, not
    // the place that uses it, so two transitions to an unknown Run share "to|Run" and give one log
    // line.
    std::vector<std::pair<std::string, std::string>> problems;
    for (const auto& s : states)
        if (!s.clip.empty() && !FindClip(s.clip))
            problems.emplace_back("clip|" + s.clip, "state \"" + s.name + "\" plays the clip \"" +
                                                        s.clip +
                                                        "\", which is not among its clips");
    for (const auto& t : transitions) {
        const std::string label = "the transition " + t.from + " -> " + t.to;
        if (t.from != kAnyState && !FindState(t.from))
            problems.emplace_back("from|" + t.from, label + " starts from an unknown state");
        if (!FindState(t.to))
            problems.emplace_back("to|" + t.to, label + " leads to an unknown state");
        for (const auto& c : t.conditions)
            if (!FindParameter(c.parameter))
                problems.emplace_back(
                    "param|" + c.parameter,
                    label + " tests the unknown parameter \"" + c.parameter + "\"");
    }
    return problems;
}

// Gives the first problem as text without logging or starting anything, and an empty string when
// the names all resolve. The default state is tested here because LinkProblems leaves it out;
// EnsureStarted reports that case itself.
std::string Animator::LinkProblem() const {
    auto problems = LinkProblems();
    if (!problems.empty()) return problems.front().second;
    if (!defaultState.empty() && !FindState(defaultState))
        return "the default state \"" + defaultState + "\" is not among its states";
    return {};
}

void Animator::Validate() {
    for (const auto& [key, problem] : LinkProblems())
        ReportOnce(key, problem);
}

const AnimatorParameter* Animator::CheckParameter(const std::string& name,
                                                  AnimatorParameterType type, const char* use) {
    // Must come before the caller writes a value: starting clears values_ and loads the defaults,
    // which would wipe a value set earlier.
    EnsureStarted();
    const AnimatorParameter* p = FindParameter(name);
    if (!p) {
        Log::Error("Animator on " + Where() + " has no parameter \"" + name + "\"");
        return nullptr;
    }
    if (p->type != type) {
        const char* is = p->type == AnimatorParameterType::Bool ? "a bool" : "a trigger";
        Log::Error("Animator on " + Where() + ": parameter \"" + name + "\" is " + is + ", so " +
                   use + " does not apply to it");
        return nullptr;
    }
    return p;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (CheckParameter(name, AnimatorParameterType::Bool, "SetBool")) values_[name] = value;
}

// The type is not checked, unlike in the setters, so the name of a trigger answers whether it is
// set.
bool Animator::GetBool(const std::string& name) {
    EnsureStarted();
    if (!FindParameter(name)) {
        Log::Error("Animator on " + Where() + " has no parameter \"" + name + "\"");
        return false;
    }
    return values_[name];
}

void Animator::SetTrigger(const std::string& name) {
    if (CheckParameter(name, AnimatorParameterType::Trigger, "SetTrigger")) values_[name] = true;
}

void Animator::ResetTrigger(const std::string& name) {
    if (CheckParameter(name, AnimatorParameterType::Trigger, "ResetTrigger")) values_[name] = false;
}

bool Animator::Play(const std::string& stateName) {
    EnsureStarted();
    if (!FindState(stateName)) {
        Log::Error("Animator on " + Where() + " has no state \"" + stateName + "\"");
        return false;
    }
    // Asking for the current state leaves its playhead and any fade alone. A real jump cuts
    // without a fade and consumes no triggers.
    if (current_ != stateName) Enter(stateName, 0.0f);
    return true;
}

std::string Animator::CurrentState() {
    EnsureStarted();
    return current_;
}

std::optional<bool> Animator::ParameterValue(const std::string& name) const {
    const AnimatorParameter* p = FindParameter(name);
    if (!p) return std::nullopt;
    // values_ is not filled before the start, or is left from an earlier run, so the answer is
    // what EnsureStarted would load.
    if (!started_) return p->type == AnimatorParameterType::Bool && p->defaultValue;
    auto it = values_.find(name);
    return it != values_.end() && it->second;
}

std::string Animator::CurrentClip() const {
    std::string state = current_;
    if (!started_)
        state = !defaultState.empty() ? defaultState
                : states.empty()      ? std::string()
                                      : states[0].name;
    const AnimatorState* s = FindState(state);
    return s ? s->clip : std::string();
}

void Animator::Enter(const std::string& stateName, float fadeSeconds) {
    fadeFrom_.clear();
    fadeDuration_ = 0.0f;
    fadeElapsed_ = 0.0f;
    const AnimatorState* state = FindState(stateName);
    const AnimationClip* clip = state ? FindClip(state->clip) : nullptr;
    // The objects still stand as the old state left them, so the pose to fade from has to be taken
    // now, before the new clip writes to them. A state without a clip has nothing to fade to and
    // skips this.
    if (clip && fadeSeconds > 0.0f) {
        fadeFrom_ = CaptureClipPose(*clip, Owner());
        fadeDuration_ = fadeSeconds;
    }
    current_ = stateName;
    time_ = 0.0f;
    stateElapsed_ = 0.0f;
    fresh_ = true;
    // Counts entries, so PlayStateClip can notice a switch made by an event even if later events
    // lead back to the same state, which comparing names would miss.
    ++generation_;
}

float Animator::NormalizedTime() const {
    const AnimatorState* state = FindState(current_);
    const AnimationClip* clip = state ? FindClip(state->clip) : nullptr;
    // Without a usable length there is nothing to divide by. Such a state counts as 0 until it has
    // been played once and as 1 after that, so an exit time of 1.0 lets it go on the next frame,
    // while one above 1 does not come.
    if (!clip || clip->length <= 0.0f) return fresh_ ? 0.0f : 1.0f;
    // The elapsed time does not wrap when the clip loops: 3 seconds into a 2 second clip gives
    // 1.5, so an exit time of 1.5 means halfway through the second round.
    return stateElapsed_ / clip->length;
}

// All parts must hold together: a known target, the exit time if there is one, and every
// condition. An unknown parameter fails the whole transition.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    if (!FindState(t.to)) return false;
    if (t.exitTime && NormalizedTime() < *t.exitTime) return false;
    for (const auto& c : t.conditions) {
        const AnimatorParameter* p = FindParameter(c.parameter);
        if (!p) return false;
        auto it = values_.find(c.parameter);
        bool value = it != values_.end() && it->second;
        // A trigger only has to be set, whatever value its condition names; a bool has to equal
        // that value.
        if (p->type == AnimatorParameterType::Trigger ? !value : value != c.value) return false;
    }
    return true;
}

bool Animator::TryTransitions() {
    // The first pass looks only at transitions from Any, the second only at those from the current
    // state. Within a pass, list order decides which one wins.
    for (int pass = 0; pass < 2; ++pass) {
        const bool fromAny = pass == 0;
        for (const auto& t : transitions) {
            if ((t.from == kAnyState) != fromAny) continue;
            // Only the first pass bars the current state as a target, or a lasting bool would
            // restart it each frame. A transition from Walk to Walk is allowed and starts Walk
            // over.
            if (fromAny ? t.to == current_ : t.from != current_) continue;
            if (!ConditionsHold(t)) continue;
            // Only the triggers of the transition taken are cleared. A trigger that no taken
            // transition tests stays set and may fire one in a later frame.
            for (const auto& c : t.conditions)
                if (const AnimatorParameter* p = FindParameter(c.parameter);
                    p && p->type == AnimatorParameterType::Trigger)
                    values_[c.parameter] = false;
            Enter(t.to, t.duration);
            return true;
        }
    }
    return false;
}

void Animator::Advance(float frameDelta) {
    EnsureStarted();
    if (current_.empty()) return;
    // Done before playing, so a newly entered state shows its first frame at once instead of one
    // frame late.
    TryTransitions();
    PlayStateClip(frameDelta);
}

void Animator::PlayStateClip(float frameDelta) {
    const AnimatorState* state = FindState(current_);
    if (!state) return;
    // Both speeds multiply: a 0.02 s frame at speed 1 and state speed 1.5 moves the clip by 0.03.
    // A negative product becomes 0, so the clip stands still rather than running backwards.
    const float delta = std::max(0.0f, frameDelta * speed * state->speed);
    const AnimationClip* clip = FindClip(state->clip);
    if (!clip) {  // a state without motion (or with a missing clip, logged once)
        stateElapsed_ += delta;
        fresh_ = false;
        return;
    }
    advancing_ = clip->name;  // reuses its room: no allocation in a steady frame
    const std::string& clipName = advancing_;
    const std::uint64_t generation = generation_;
    // Events are collected here and fired at the end. A handler may call Play, and if it ran
    // inside AdvanceClip, the playhead that Enter had reset would be overwritten by the time_
    // assigned below.
    std::vector<AnimationEvent> due;
    bool finished = false;
    time_ = AdvanceClip(
        *clip, state->loop.value_or(clip->loop), time_, delta, fresh_,
        [&](const AnimationEvent& e) { due.push_back(e); }, &finished);
    stateElapsed_ += delta;
    fresh_ = false;
    float weight = 1.0f;
    if (!fadeFrom_.empty()) {
        // Uses the frame's time without the speeds, so a fade lasts its stated seconds however
        // fast the clip plays. With a duration of 0.2, a first frame of 0.05 gives weight 0.25.
        fadeElapsed_ += frameDelta;
        weight = fadeDuration_ > 0.0f ? std::min(1.0f, fadeElapsed_ / fadeDuration_) : 1.0f;
    }
    SampleClipPose(*clip, time_, Owner(), fadeFrom_.empty() ? nullptr : &fadeFrom_, weight,
                   [&](const AnimationTrack& t) {
                       ReportOnce(clipName + "|" + t.path, "clip \"" + clipName + "\" animates \"" +
                                                               t.path +
                                                               "\", which finds no object");
                   });
    // Dropped only after sampling, which reads the pose through the pointer. From the next frame
    // on, the clip is sampled without blending.
    if (weight >= 1.0f) fadeFrom_.clear();
    // An event that switches states ends the old state's run.
    FireDueEvents(
        clipName, due, Owner(), [&] { return generation_ == generation; },
        [&](const std::string& key, const std::string& problem) { ReportOnce(key, problem); });
}

void Animator::UpdateAll() {
    AdvanceLivePlayers<Animator>("Animator");
}

void Animator::ReportOnce(const std::string& key, const std::string& problem) {
    // insert reports false for a key already present. The set is not cleared when the Animator
    // starts over, so a problem is not logged again on going live a second time.
    if (!reported_.insert(key).second) return;
    Log::Error("Animator on " + Where() + ": " + problem);
}

std::string Animator::Where() const {
    return Owner() ? Owner()->Path() : std::string("?");
}

}  // namespace bh
