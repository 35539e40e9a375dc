/*
 * Turns the driver's textual object paths into scene objects. ResolveObject splits a path at its
 * first slash into a head that picks a starting object and a rest that DescendPath follows from
 * there; only a path that begins with a slash skips this and is looked up in the active and
 * persistent scenes. A failure gives nullptr and a reason in error, which is left alone on
 * success.
 */
#include "app/drive_paths.h"

#include <charconv>

#include "platform/scene/engine.h"
#include "platform/scene/object_path.h"
#include "platform/scene/registry.h"

namespace bh {

Component* DrivePaths::FirstOfClass(const std::string& className) {
    Component* found = nullptr;
    // The walk goes on over the remaining objects after a hit; the check on found is what keeps
    // the first match.
    Engine::Get().ForEachObject([&](SceneObject* o) {
        if (!found) found = OnObject(o, className);
    });
    return found;
}

Component* DrivePaths::OnObject(SceneObject* object, const std::string& className) {
    return object ? FindComponentByClass(object, className) : nullptr;
}

SceneObject* DrivePaths::ResolveObject(const std::string& path, std::string* error) {
    Engine& engine = Engine::Get();
    auto notFound = [&](const std::string& why) -> SceneObject* {
        *error = why;
        return nullptr;
    };
    if (path.empty()) return notFound("an empty path");
    if (path[0] == '/') {
        SceneObject* o = FindAbsolute(path, {engine.ActiveScene(), engine.PersistentScene()});
        return o ? o : notFound("no object at " + path);
    }
    std::size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    // For @Door.parts[2]/Knob the head is @Door.parts[2] and the rest is split from /Knob, slash
    // included.
    std::vector<std::string> rest =
        slash == std::string::npos ? std::vector<std::string>{} : SplitPath(path.substr(slash));
    SceneObject* start = nullptr;
    if (head[0] == '#') {
        start = engine.FindWithTag(head.substr(1));
        if (!start) return notFound("no active object tagged " + head.substr(1));
    } else if (head[0] == '$') {
        Component* c = FirstOfClass(head.substr(1));
        if (!c) return notFound("no " + head.substr(1) + " in the loaded scenes");
        start = c->Owner();
    } else if (head[0] == '@') {
        std::string desc = head.substr(1);
        int index = 0;
        // Without brackets the index stays 0. The number must fill the brackets exactly, so [3]
        // gives 3 while [] and [3x] are refused.
        if (auto bracket = desc.find('['); bracket != std::string::npos) {
            if (desc.back() != ']') return notFound("bad index in " + head);
            auto [p, ec] =
                std::from_chars(desc.data() + bracket + 1, desc.data() + desc.size() - 1, index);
            if (ec != std::errc() || p != desc.data() + desc.size() - 1)
                return notFound("bad index in " + head);
            desc = desc.substr(0, bracket);
        }
        auto dot = desc.find('.');
        if (dot == std::string::npos) return notFound(head + " must be written @Class.field");
        std::string cls = desc.substr(0, dot), fieldName = desc.substr(dot + 1);
        const ClassInfo* info = Registry::Find(cls);
        if (!info) return notFound("no class " + cls);
        const FieldInfo* field = info->FindField(fieldName);
        if (!field) return notFound(cls + " has no field " + fieldName);
        if (!field->target) return notFound(cls + "." + fieldName + " does not refer to objects");
        // A static field belongs to the class, so it needs no live component; any other field is
        // read from the first component of that class.
        Component* c = field->isStatic ? nullptr : FirstOfClass(cls);
        if (!field->isStatic && !c) return notFound("no " + cls + " in the loaded scenes");
        start = field->target(c, index);
        if (!start) return notFound(head + " refers to nothing");
    } else {
        return notFound("a path starts with /, #, $ or @: " + path);
    }
    SceneObject* o = DescendPath(start, rest);
    return o ? o : notFound("no object at " + path);
}

}  // namespace bh
