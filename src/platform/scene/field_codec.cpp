/*
 * Holds the parts of the field codecs that need no template: error texts, object paths, colours,
 * rotations and enumerations. References travel as path text, which EncodeObjectPath writes and
 * ResolveRefPath splits and hands to a resolver. Enumerations travel as names taken from the
 * registry, with the plain number as the fallback in both directions. Input that fits no accepted
 * form ends in a FieldError.
 */
#include "platform/scene/field_codec.h"

#include <cstdio>
#include <glm/gtx/euler_angles.hpp>
#include <string>
#include <vector>

#include "platform/scene/registry.h"

namespace bh {

std::string DescribeJson(const Json& v) {
    std::string text = v.dump();
    // Keeps error lines short: a text of 61 characters becomes its first 57 and three dots, 60 in
    // all.
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

void ThrowExpected(const char* expected, const Json& found) {
    throw FieldError(std::string("expected ") + expected + ", found " + DescribeJson(found));
}

SceneObject* ResolveRefPath(const Json& v, RefResolver* resolver, std::string* componentClass) {
    componentClass->clear();
    // Null and the empty text both mean no object and return before the resolver is needed, so
    // they decode even where none is given.
    if (v.is_null()) return nullptr;
    if (!v.is_string()) ThrowExpected("a path to an object, or null", v);
    std::string path = v.get<std::string>();
    if (path.empty()) return nullptr;
    // The last '#' splits off the class: "/Hall/Door#Lock" gives the path "/Hall/Door" and the
    // class "Lock". A '#' in first place stays part of the path.
    if (auto hash = path.rfind('#'); hash != std::string::npos && hash > 0) {
        *componentClass = path.substr(hash + 1);
        path = path.substr(0, hash);
    }
    if (!resolver) throw FieldError("cannot resolve the reference \"" + path + "\" here");
    std::string error;
    SceneObject* o = resolver->ResolveObject(path, &error);
    if (!o)
        throw FieldError(error.empty() ? "the reference \"" + path + "\" finds no object" : error);
    return o;
}

// Compares the exact class name, so a component of a derived class with another name is passed
// over. The object must not be null.
Component* FindComponentByClass(SceneObject* object, const std::string& className) {
    for (auto& c : object->Components())
        if (c->ClassName() == className) return c.get();
    return nullptr;
}

// Names, except where an earlier sibling has the same name: there the child index "[N]" keeps the
// path exact.
std::string EncodeObjectPath(const SceneObject* object) {
    std::vector<std::string> steps;  // leaf first
    for (const SceneObject* o = object; o; o = o->Parent()) {
        std::string step = o->name;
        if (const SceneObject* parent = o->Parent()) {
            int index = o->SiblingIndex();
            // Of the children Door, Lamp, Door the first is written "Door" and the last "[2]",
            // because a descent by name would stop at the first. An object without a parent keeps
            // its name.
            for (int i = 0; i < index; ++i)
                if (parent->Child(i)->name == o->name) {
                    char bracketed[24];
                    std::snprintf(bracketed, sizeof bracketed, "[%d]", index);
                    step.assign(bracketed);
                    break;
                }
        }
        steps.push_back(std::move(step));
    }
    std::string path;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        path += '/';
        path += *it;
    }
    return path;
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

glm::vec4 DecodeColor(const Json& v) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            glm::vec4 c(1.0f);
            bool ok = true;
            // Each step reads the digit pair after the '#': i = 0, 2, 4 fill red, green and blue,
            // and i = 6 fills alpha in the long form. "#FF8000" gives 1, 128/255, 0, with alpha
            // left at 1.
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = HexDigit(s[i + 1]), lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
                if (hi < 0 || lo < 0)
                    ok = false;
                else
                    c[int(i / 2)] = float(hi * 16 + lo) / 255.0f;
            }
            if (ok) return c;
        }
        ThrowExpected("a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)]", v);
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4))
        ThrowExpected("a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)]", v);
    glm::vec4 c(1.0f);
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) ThrowExpected("colour components as numbers", v);
        c[int(i)] = v[i].get<float>();
    }
    return c;
}

Json FieldCodec<glm::quat>::Encode(const glm::quat& q) {
    float yaw = 0, pitch = 0, roll = 0;
    // The order Y, X, Z must match eulerAngleYXZ in Decode, while the list itself is written as x,
    // y, z. Angles may come back different for the same rotation: a pitch of 100 degrees returns
    // as 80, with yaw and roll turned by 180.
    glm::extractEulerAngleYXZ(glm::mat4_cast(q), yaw, pitch, roll);
    return Json::array({glm::degrees(pitch), glm::degrees(yaw), glm::degrees(roll)});
}

void FieldCodec<glm::quat>::Decode(const Json& v, glm::quat& out, RefResolver*) {
    glm::vec3 e(0.0f);
    VecCodec<3>::Decode(v, e);
    glm::vec3 r = glm::radians(e);
    out = glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z));
}

const EnumInfo* FindEnumInfo(std::type_index type) {
    return Registry::FindEnum(type);
}

std::string EnumTypeName(std::type_index type) {
    const EnumInfo* info = FindEnumInfo(type);
    return info ? info->name : std::string("enumeration");
}

Json EncodeEnum(std::type_index type, int value) {
    // The first listed name wins when two share a value. A value without a name is written as its
    // number, which DecodeEnum accepts.
    if (const EnumInfo* info = FindEnumInfo(type))
        for (auto& [name, v] : info->values)
            if (v == value) return name;
    return value;
}

int DecodeEnum(std::type_index type, const Json& v) {
    const EnumInfo* info = FindEnumInfo(type);
    if (v.is_number_integer()) return v.get<int>();  // passed on as it is, known or not
    // A name needs a registered enumeration to be looked up in; without one, text falls through to
    // the general error below.
    if (v.is_string() && info) {
        for (auto& [name, value] : info->values)
            if (name == v.get<std::string>()) return value;
        std::string names;
        for (auto& [name, value] : info->values)
            names += (names.empty() ? "" : ", ") + name;
        throw FieldError("\"" + v.get<std::string>() + "\" is not a value of " + info->name + " (" +
                         names + ")");
    }
    ThrowExpected("an enumeration value's name or number", v);
}

}  // namespace bh
