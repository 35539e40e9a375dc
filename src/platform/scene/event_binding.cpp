/*
 * Turns a call written as text into a run of a registered operation, and moves such bindings to
 * and from JSON. Decoding checks the class, the operation and a set target while the data loads.
 * Firing repeats those lookups by name, since a binding keeps only text, arguments and a Ref that
 * may have turned null meanwhile. A bad value throws FieldError on decoding, whereas a failed
 * lookup on firing ends as a log line.
 */
#include "platform/scene/event_binding.h"

#include "platform/scene/registry.h"
#include "platform/system/log.h"

namespace bh {

std::string EventBinding::ClassPart() const {
    // The first dot splits the call, so "Door.Open" gives "Door" here and "Open" from
    // OperationPart.
    auto dot = call.find('.');
    return dot == std::string::npos ? std::string() : call.substr(0, dot);
}

std::string EventBinding::OperationPart() const {
    auto dot = call.find('.');
    return dot == std::string::npos ? call : call.substr(dot + 1);
}

void EventBinding::Fire(const std::vector<Json>& extra) const {
    const ClassInfo* info = Registry::Find(ClassPart());
    if (!info) {
        Log::Error("Binding " + call + ": no class " + ClassPart());
        return;
    }
    const OperationInfo* op = info->FindOperation(OperationPart());
    if (!op) {
        Log::Error("Binding " + call + ": " + info->name + " has no operation " + OperationPart());
        return;
    }
    std::vector<Json> values(args.begin(), args.end());
    // Extra goes in whole or not at all: for an operation of one argument, args [5] leave it out,
    // while empty args let it in.
    if (values.size() < op->argTypes.size())
        for (const auto& e : extra)
            values.push_back(e);
    Component* on = nullptr;
    if (!op->isStatic) {
        SceneObject* t = target.get();
        if (!t) {
            Log::Error("Binding " + call + " has no target object");
            return;
        }
        on = FindComponentByClass(t, info->name);
        if (!on) {
            Log::Error("Binding " + call + ": " + t->Path() + " has no " + info->name);
            return;
        }
    }
    try {
        // A static operation gets a null component. Exceptions end here, so FireAll still reaches
        // the bindings that follow.
        op->invoke(on, values, nullptr);
    } catch (const std::exception& e) {
        Log::Error("Binding " + call + " failed: " + e.what());
    }
}

void FireAll(const std::vector<EventBinding>& bindings, const std::vector<Json>& extra) {
    // Copy: a call may change the bindings (a widget replaced, a scene switched).
    std::vector<EventBinding> copy = bindings;
    for (const auto& b : copy)
        b.Fire(extra);
}

Json FieldCodec<EventBinding>::Encode(const EventBinding& b) {
    Json j = {{"call", b.call}};
    j["target"] = FieldCodec<Ref<SceneObject>>::Encode(b.target);
    if (!b.args.empty()) j["args"] = b.args;
    return j;
}

void FieldCodec<EventBinding>::Decode(const Json& v, EventBinding& out, RefResolver* r) {
    if (!v.is_object() || !v.contains("call") || !v["call"].is_string())
        ThrowExpected("{\"target\": path, \"call\": \"Class.Operation\"}", v);
    // Filled aside and moved to out last, so a throw leaves the caller's binding as it was.
    EventBinding b;
    b.call = v["call"].get<std::string>();
    // Without a dot ClassPart would be empty, so the form is checked before the registry is asked.
    if (b.call.find('.') == std::string::npos)
        ThrowExpected("a call written Class.Operation", v["call"]);
    if (v.contains("target")) FieldCodec<Ref<SceneObject>>::Decode(v["target"], b.target, r);
    if (v.contains("args")) {
        if (!v["args"].is_array()) ThrowExpected("args as a list", v["args"]);
        b.args = v["args"];
    }
    const ClassInfo* info = Registry::Find(b.ClassPart());
    if (!info) throw FieldError("unknown class \"" + b.ClassPart() + "\" in " + b.call);
    const OperationInfo* op = info->FindOperation(b.OperationPart());
    if (!op) throw FieldError(info->name + " has no operation \"" + b.OperationPart() + "\"");
    // The target must carry the behaviour the call runs on: checked here, at load, rather than
    // as a log line the first time a player presses the button.
    if (!op->isStatic && b.target && !FindComponentByClass(b.target.get(), info->name))
        throw FieldError("the target " + b.target->Path() + " of " + b.call + " has no " +
                         info->name);
    out = std::move(b);
}

}  // namespace bh
