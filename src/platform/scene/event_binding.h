#pragma once
// A widget's click, a toggle's change, an animation event or a scene event bound by name to an
// operation of a behaviour: { "target": "/Path", "call": "Class.Operation", "args": [...] }.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "field_codec.h"
#include "object.h"
#include "scene_object.h"

namespace bh {

struct EventBinding {
    Ref<SceneObject> target;
    std::string call;  // "Class.Operation"
    Json args = Json::array();

    // Runs the operation on the target's first behaviour of that class; failures are logged.
    // `extra` is appended to the arguments (a toggle passes its new state when args are empty).
    void Fire(const std::vector<Json>& extra = {}) const;
    std::string ClassPart() const;
    std::string OperationPart() const;
};

void FireAll(const std::vector<EventBinding>& bindings, const std::vector<Json>& extra = {});

template <>
struct FieldCodec<EventBinding> {
    static const char* TypeName() { return "binding"; }
    static Json Encode(const EventBinding& b);
    static void Decode(const Json& v, EventBinding& out, RefResolver* r);
};

}  // namespace bh
