/*
 * Keeps one process-wide table of described classes and enumerations and looks them up by name or
 * by C++ type. Register, in the header, fills a ClassInfo and hands it to Add, which takes
 * ownership and indexes it twice; the finders read those indexes and give null for an unknown key.
 * InvokeOperation goes from an operation's name to its stored call, which passes a timed sequence
 * it makes to StartReturnedSequence. The table has no lock, so registration must not overlap
 * lookups on another thread.
 */
#include "platform/scene/registry.h"

#include <map>

#include "platform/system/log.h"

namespace bh {
namespace {

// The classes list owns the descriptions and keeps their order of registration; byName and byType
// only point into it, so an entry taken out of the list must leave both maps too.
struct RegistryState {
    std::vector<std::unique_ptr<ClassInfo>> classes;
    std::map<std::string, ClassInfo*> byName;
    std::map<std::type_index, ClassInfo*> byType;
    std::map<std::type_index, EnumInfo> enums;
};

RegistryState& State() {
    static RegistryState state;
    return state;
}

}  // namespace

const FieldInfo* ClassInfo::FindField(const std::string& fieldName) const {
    for (auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const OperationInfo* ClassInfo::FindOperation(const std::string& opName) const {
    for (auto& o : operations)
        if (o.name == opName) return &o;
    return nullptr;
}

// typeid(void) is the default that marks a field as no enumeration. An enumeration that was not
// registered gives null as well.
const EnumInfo* FieldInfo::EnumType() const {
    return enumType == typeid(void) ? nullptr : Registry::FindEnum(enumType);
}

const ClassInfo* Registry::Find(const std::string& name) {
    auto& s = State();
    auto it = s.byName.find(name);
    return it == s.byName.end() ? nullptr : it->second;
}

const ClassInfo* Registry::FindByType(std::type_index type) {
    auto& s = State();
    auto it = s.byType.find(type);
    return it == s.byType.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> Registry::All() {
    std::vector<const ClassInfo*> out;
    for (auto& c : State().classes)
        out.push_back(c.get());
    return out;
}

ClassInfo& Registry::Add(std::unique_ptr<ClassInfo> info) {
    auto& s = State();
    // The same class under the same name again (a second start in one process, as tests do) is
    // the registration already made. Anything else would leave scene data naming one class
    // while making another, or two names for one class with one of them unknown: refused loudly.
    if (auto it = s.byName.find(info->name); it != s.byName.end()) {
        if (it->second->type == info->type) return *it->second;
        Log::Error("Class name " + info->name +
                   " is registered twice, for two different classes; the second is refused");
        return *it->second;
    }
    if (auto it = s.byType.find(info->type); it != s.byType.end()) {
        Log::Error("Class " + info->name + " is already registered as " + it->second->name +
                   "; a class has one name, so the name " + info->name + " is refused");
        return *it->second;
    }
    // Taken before the move empties info. It is a heap address, so it stays good when the list
    // grows and moves its pointers.
    ClassInfo* raw = info.get();
    s.byName[raw->name] = raw;
    s.byType.emplace(raw->type, raw);
    s.classes.push_back(std::move(info));
    return *raw;
}

void Registry::AddEnum(std::type_index type, EnumInfo info) {
    // Unlike a class, an enumeration registered again replaces the earlier one, in the same map
    // node, so pointers from FindEnum stay valid and show the new values.
    State().enums.insert_or_assign(type, std::move(info));
}

const EnumInfo* Registry::FindEnum(std::type_index type) {
    auto& s = State();
    auto it = s.enums.find(type);
    return it == s.enums.end() ? nullptr : &it->second;
}

namespace detail {
void StartReturnedSequence(Component* self, TimedSequence sequence, const std::string& op) {
    auto* behaviour = dynamic_cast<Behaviour*>(self);
    // The cast also gives null for a null self, as when a static operation is called without an
    // object. The operation has already run by then; only its sequence is dropped.
    if (!behaviour) {
        Log::Error(op + " made a sequence but has no behaviour to run it on");
        return;
    }
    behaviour->StartSequence(std::move(sequence));
}
}  // namespace detail

void InvokeOperation(Component* target, const ClassInfo& info, const std::string& op,
                     const std::vector<Json>& args, RefResolver* resolver) {
    const OperationInfo* o = info.FindOperation(op);
    if (!o) throw FieldError(info.name + " has no operation " + op);
    if (!o->isStatic && !target)
        throw FieldError(info.name + "." + op + " needs an object to run on");
    o->invoke(target, args, resolver);
}

}  // namespace bh
