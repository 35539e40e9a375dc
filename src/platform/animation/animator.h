#pragma once
// An animation state machine from scene data: states that each play one of the Animator's own
// clips, bool and trigger parameters, and transitions between states on conditions over them.
// Evaluated in the Animation frame phase with scaled time.
//
// Scene form:
//   "clips": [ ...clips as for Animation... ],
//   "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Walk", "clip": "Walk", "loop": true,
//   "speed": 1.5}], "parameters": [{"name": "isWalking", "type": "bool", "default": false},
//   {"name": "Jump", "type": "trigger"}], "transitions": [{"from": "Idle", "to": "Walk",
//   "conditions": [{"parameter": "isWalking", "value": true}]},
//                   {"from": "Any", "to": "Jump", "conditions": [{"parameter": "Jump"}],
//                   "duration": 0.2},
//                   {"from": "Jump", "to": "Idle", "exitTime": 1.0}],
//   "defaultState": "Idle"
// A transition needs conditions, an exit time (the state's time in lengths of its clip), or both;
// "duration" cross-fades in seconds. "Any" transitions are tried first and never re-enter the
// current state. At most one transition is taken per frame; the triggers it tests are consumed.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../scene/component.h"
#include "animation_clip.h"

namespace bh {

template <class T>
class ClassBinder;

struct AnimatorState {
    std::string name;
    std::string clip;          // empty: a state without motion
    std::optional<bool> loop;  // unset: the clip's own setting
    float speed = 1.0f;
};

enum class AnimatorParameterType { Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    bool defaultValue = false;
};

struct AnimatorCondition {
    std::string parameter;
    bool value = true;  // a bool's wanted value; a trigger's condition is that it is set
};

struct AnimatorTransition {
    std::string from;  // a state's name or "Any"
    std::string to;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;
    float duration = 0.0f;
};

template <>
struct FieldCodec<AnimatorState> {
    static const char* TypeName() { return "animator state"; }
    static Json Encode(const AnimatorState& s);
    static void Decode(const Json& v, AnimatorState& out, RefResolver* r);
};

template <>
struct FieldCodec<AnimatorParameter> {
    static const char* TypeName() { return "animator parameter"; }
    static Json Encode(const AnimatorParameter& p);
    static void Decode(const Json& v, AnimatorParameter& out, RefResolver* r);
};

template <>
struct FieldCodec<AnimatorTransition> {
    static const char* TypeName() { return "animator transition"; }
    static Json Encode(const AnimatorTransition& t);
    static void Decode(const Json& v, AnimatorTransition& out, RefResolver* r);
};

class Animator : public Component {
  public:
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // empty: the first state
    float speed = 1.0f;

    // Unknown names (or a bool set as a trigger and the reverse) log an error and change nothing.
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    // Jumps to a state (staying in it when already there); false and an error for an unknown one.
    bool Play(const std::string& stateName);
    std::string CurrentState();  // empty when there are no states
    // For checks from outside (no error lines, nothing started): a parameter's value (a trigger:
    // whether it is set), nothing for an unknown name; the clip of the state it is in or would
    // start in, empty for none.
    std::optional<bool> ParameterValue(const std::string& name) const;
    std::string CurrentClip() const;
    float StateTime() const { return stateElapsed_; }  // seconds in the current state

    void Advance(float frameDelta);
    std::string Where() const;  // the animated object's path, for log lines
    static void UpdateAll();    // the Animation frame phase

    static void Bind(ClassBinder<Animator>& b);

  protected:
    // Going live again starts over from the default state and parameter defaults.
    void OnUnlive() override { started_ = false; }

  private:
    void EnsureStarted();
    void Validate();
    void Enter(const std::string& stateName, float fadeSeconds);
    bool TryTransitions();
    bool ConditionsHold(const AnimatorTransition& t) const;
    float NormalizedTime() const;
    void PlayStateClip(float delta);
    const AnimatorState* FindState(const std::string& name) const;
    const AnimatorParameter* FindParameter(const std::string& name) const;
    const AnimationClip* FindClip(const std::string& name) const;
    const AnimatorParameter* CheckParameter(const std::string& name, AnimatorParameterType type,
                                            const char* use);
    void ReportOnce(const std::string& key, const std::string& problem);

    bool started_ = false;
    std::map<std::string, bool> values_;
    std::string current_;
    float time_ = 0.0f;          // playhead in the state's clip
    float stateElapsed_ = 0.0f;  // unwrapped, for exit times
    bool fresh_ = false;
    ClipPose fadeFrom_;
    float fadeDuration_ = 0.0f;
    float fadeElapsed_ = 0.0f;
    std::uint64_t generation_ = 0;
    std::string advancing_;  // the clip being advanced, kept so its name is not copied anew
    std::set<std::string> reported_;
};

}  // namespace bh
