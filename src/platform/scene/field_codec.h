/*
 * Maps each supported C++ type to a FieldCodec with a type name, an Encode to JSON and a Decode
 * from it. The compiler picks the specialization, and lists call the codec of their element type,
 * so nested types need no code of their own. Decoders share one signature and receive a
 * RefResolver, which object and component references use to turn paths into pointers and lists
 * pass down to their elements. Assets are looked up by name instead, and enumerations go through
 * the registry by their type index.
 */
#pragma once
// Conversions between field values and JSON, used by scene data, widget bindings and the driver.
// A value of the wrong type throws FieldError with what was expected and what was found.

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "assets.h"
#include "object.h"
#include "scene_object.h"

namespace bh {

using Json = nlohmann::json;

// Carries a text meant for the reader of the data. The list codec catches this type alone to add
// the element's position, so a decoder that throws another type loses that prefix.
class FieldError : public std::runtime_error {
  public:
    explicit FieldError(const std::string& what) : std::runtime_error(what) {}
};

// Finds the objects that references in scene data or driver values name.
class RefResolver {
  public:
    // The destructor is virtual because resolvers are used through this base.
    virtual ~RefResolver() = default;
    // nullptr and a reason in *error when the path finds nothing.
    virtual SceneObject* ResolveObject(const std::string& path, std::string* error) = 0;
};

std::string DescribeJson(const Json& v);
// Marked as never returning, so DecodeColor and DecodeEnum can end in it without a return value.
[[noreturn]] void ThrowExpected(const char* expected, const Json& found);
SceneObject* ResolveRefPath(const Json& v, RefResolver* resolver, std::string* componentClass);
Component* FindComponentByClass(SceneObject* object, const std::string& className);
std::string EncodeObjectPath(const SceneObject* object);
glm::vec4 DecodeColor(const Json& v);

// Declared only, since the templates here handle enumerations through the functions below and need
// no registry header.
struct EnumInfo;
const EnumInfo* FindEnumInfo(std::type_index type);
Json EncodeEnum(std::type_index type, int value);
int DecodeEnum(std::type_index type, const Json& v);
std::string EnumTypeName(std::type_index type);

// Left undefined on purpose of the language rule that a type without a specialization then fails
// to compile. Enable lets a specialization cover a whole family, such as every enumeration or
// every component class.
template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static const char* TypeName() { return "bool"; }
    static Json Encode(bool v) { return v; }
    static void Decode(const Json& v, bool& out, RefResolver*) {
        if (!v.is_boolean()) ThrowExpected("true or false", v);
        out = v.get<bool>();
    }
};

template <>
struct FieldCodec<int> {
    static const char* TypeName() { return "int"; }
    static Json Encode(int v) { return v; }
    static void Decode(const Json& v, int& out, RefResolver*) {
        if (!v.is_number()) ThrowExpected("a whole number", v);
        double d = v.get<double>();
        // Accepts 3 and 3.0 but not 3.5. The range is checked before the cast, because converting
        // a double outside the range of int is undefined; a double holds both limits exactly.
        if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
            ThrowExpected("a whole number", v);
        out = int(d);
    }
};

template <>
struct FieldCodec<float> {
    static const char* TypeName() { return "float"; }
    // Widening keeps the float's exact value, so 0.1f is written as about 0.10000000149 and reads
    // back as the same float.
    static Json Encode(float v) { return double(v); }
    static void Decode(const Json& v, float& out, RefResolver*) {
        if (!v.is_number()) ThrowExpected("a number", v);
        out = v.get<float>();
    }
};

template <>
struct FieldCodec<double> {
    static const char* TypeName() { return "double"; }
    static Json Encode(double v) { return v; }
    static void Decode(const Json& v, double& out, RefResolver*) {
        if (!v.is_number()) ThrowExpected("a number", v);
        out = v.get<double>();
    }
};

template <>
struct FieldCodec<std::string> {
    static const char* TypeName() { return "text"; }
    static Json Encode(const std::string& v) { return v; }
    static void Decode(const Json& v, std::string& out, RefResolver*) {
        // Null reads as the empty text, and Encode then writes it as an empty string, not as null.
        if (v.is_null()) {
            out.clear();
            return;
        }
        if (!v.is_string()) ThrowExpected("a text", v);
        out = v.get<std::string>();
    }
};

// Shared by the glm vectors, and by the quaternion codec for its three angles. V needs only
// indexing from 0 to N - 1.
template <int N>
struct VecCodec {
    template <class V>
    static Json Encode(const V& v) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i)
            a.push_back(double(v[i]));
        return a;
    }
    template <class V>
    static void Decode(const Json& v, V& out) {
        // The length must be exactly N: a vector3 takes neither two numbers nor four.
        if (!v.is_array() || v.size() != std::size_t(N))
            ThrowExpected(N == 2 ? "[x, y]" : N == 3 ? "[x, y, z]" : "[x, y, z, w]", v);
        for (int i = 0; i < N; ++i) {
            if (!v[std::size_t(i)].is_number()) ThrowExpected("numbers", v);
            out[i] = v[std::size_t(i)].get<float>();
        }
    }
};

template <>
struct FieldCodec<glm::vec2> {
    static const char* TypeName() { return "vector2"; }
    static Json Encode(const glm::vec2& v) { return VecCodec<2>::Encode(v); }
    static void Decode(const Json& v, glm::vec2& out, RefResolver*) { VecCodec<2>::Decode(v, out); }
};

template <>
struct FieldCodec<glm::vec3> {
    static const char* TypeName() { return "vector3"; }
    static Json Encode(const glm::vec3& v) { return VecCodec<3>::Encode(v); }
    static void Decode(const Json& v, glm::vec3& out, RefResolver*) { VecCodec<3>::Decode(v, out); }
};

// A colour: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<glm::vec4> {
    static const char* TypeName() { return "colour"; }
    // Writes the four-number form whatever was read, so "#FF0000" comes back as [1, 0, 0, 1].
    static Json Encode(const glm::vec4& v) { return VecCodec<4>::Encode(v); }
    static void Decode(const Json& v, glm::vec4& out, RefResolver*) { out = DecodeColor(v); }
};

// A rotation, written as Euler angles in degrees.
template <>
struct FieldCodec<glm::quat> {
    static const char* TypeName() { return "rotation"; }
    static Json Encode(const glm::quat& q);
    static void Decode(const Json& v, glm::quat& out, RefResolver*);
};

// Chosen for enumerations only. Values pass through int, so the registry functions stay ordinary
// functions keyed by typeid, and a number without a listed name still becomes an E.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string TypeName() { return EnumTypeName(typeid(E)); }
    static Json Encode(E v) { return EncodeEnum(typeid(E), int(v)); }
    static void Decode(const Json& v, E& out, RefResolver*) { out = E(DecodeEnum(typeid(E), v)); }
};

template <>
struct FieldCodec<Ref<SceneObject>> {
    static const char* TypeName() { return "object"; }
    static Json Encode(const Ref<SceneObject>& v) {
        // A Ref tests false once its target is destroyed, so a stale reference is written as null
        // and its pointer is not followed.
        return v ? Json(EncodeObjectPath(v.get())) : Json(nullptr);
    }
    static void Decode(const Json& v, Ref<SceneObject>& out, RefResolver* r) {
        // A "#Class" suffix is accepted here and dropped: "/Hall/Door#Lock" refers to the object
        // Door.
        std::string ignored;
        out = ResolveRefPath(v, r, &ignored);
    }
};

// A reference to a component: "/Path/To/Object" (its first component of the type) or
// "/Path/To/Object#Class".
template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static const char* TypeName() { return "component"; }
    static Json Encode(const Ref<C>& v) {
        if (!v) return nullptr;
        // The class is written out because C may be a base type; a bare path could then find
        // another component that also fits C.
        return EncodeObjectPath(v->Owner()) + "#" + v->ClassName();
    }
    static void Decode(const Json& v, Ref<C>& out, RefResolver* r) {
        std::string cls;
        SceneObject* o = ResolveRefPath(v, r, &cls);
        if (!o) {
            out = nullptr;
            return;
        }
        C* found = nullptr;
        if (!cls.empty()) {
            // The named class may exist on the object without being a C. The cast then gives null,
            // as a missing component does, and both end in the error below.
            found = dynamic_cast<C*>(FindComponentByClass(o, cls));
        } else {
            found = o->Get<C>();
        }
        if (!found)
            throw FieldError("the object " + o->Path() + " has no component of the needed kind" +
                             (cls.empty() ? std::string() : " " + cls));
        out = found;
    }
};

// Common part of the asset codecs: an asset is stored as its name and found again through the
// function passed in. A null result from find means an unknown name and throws, while a JSON null
// is a valid empty reference; kind serves only the error text.
template <class A>
struct AssetCodec {
    static Json Encode(const std::shared_ptr<A>& v) { return v ? Json(v->name) : Json(nullptr); }
    template <class FindFn>
    static void Decode(const Json& v, std::shared_ptr<A>& out, const char* kind, FindFn find) {
        if (v.is_null()) {
            out = nullptr;
            return;
        }
        if (!v.is_string()) ThrowExpected("an asset name", v);
        out = find(v.get<std::string>());
        if (!out)
            throw FieldError(std::string("no ") + kind + " named \"" + v.get<std::string>() + "\"");
    }
};

template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static const char* TypeName() { return "material"; }
    static Json Encode(const std::shared_ptr<Material>& v) {
        return AssetCodec<Material>::Encode(v);
    }
    static void Decode(const Json& v, std::shared_ptr<Material>& out, RefResolver*) {
        AssetCodec<Material>::Decode(v, out, "material", Assets::FindMaterial);
    }
};

template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
    static const char* TypeName() { return "audio clip"; }
    static Json Encode(const std::shared_ptr<AudioClip>& v) {
        return AssetCodec<AudioClip>::Encode(v);
    }
    static void Decode(const Json& v, std::shared_ptr<AudioClip>& out, RefResolver*) {
        AssetCodec<AudioClip>::Decode(v, out, "audio clip", Assets::FindClip);
    }
};

template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
    static const char* TypeName() { return "sprite"; }
    static Json Encode(const std::shared_ptr<Sprite>& v) { return AssetCodec<Sprite>::Encode(v); }
    static void Decode(const Json& v, std::shared_ptr<Sprite>& out, RefResolver*) {
        AssetCodec<Sprite>::Decode(v, out, "sprite", Assets::FindSprite);
    }
};

// Works for any T that has a codec and a default value, lists included: the type name of a list of
// lists of int is "list of list of int".
template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string TypeName() { return std::string("list of ") + FieldCodec<T>::TypeName(); }
    static Json Encode(const std::vector<T>& v) {
        Json a = Json::array();
        for (const auto& e : v)
            a.push_back(FieldCodec<T>::Encode(e));
        return a;
    }
    static void Decode(const Json& v, std::vector<T>& out, RefResolver* r) {
        if (!v.is_array()) ThrowExpected("a list", v);
        // The new list is built aside and replaces out only when every element has decoded, so one
        // bad element leaves the old list whole.
        std::vector<T> result(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            try {
                // Decoding into a local also suits a list of bool, as an element of
                // std::vector<bool> cannot bind to the bool& that Decode takes.
                T element{};
                FieldCodec<T>::Decode(v[i], element, r);
                result[i] = std::move(element);
            } catch (const FieldError& e) {
                // Nested lists add one prefix per level, giving texts such as "element 2: element
                // 0: expected a number".
                throw FieldError("element " + std::to_string(i) + ": " + e.what());
            }
        }
        out = std::move(result);
    }
};

}  // namespace bh
