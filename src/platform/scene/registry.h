#pragma once
// Reflection: each class that scene data, widgets, animation events or the driver name registers
// once with its name, a factory, its fields (name -> member, static ones too) and operations
// (name -> member function with a few scalar or enumeration arguments). One registry serves them
// all, so a name is spelled in exactly one place: the class's Bind function.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "behaviour.h"
#include "component.h"
#include "field_codec.h"

namespace bh {

using Json = nlohmann::json;

struct FieldInfo {
    std::string name;
    std::string typeName;
    bool isStatic = false;
    std::function<Json(const Component*)> get;
    // Throws FieldError when the value has the wrong type or a reference finds nothing.
    std::function<void(Component*, const Json&, RefResolver*)> set;
    // For reference fields (and lists of them): the object referred to (element `index` of a list).
    std::function<SceneObject*(const Component*, int index)> target;
    const EnumInfo* EnumType() const;  // for enumeration fields
    std::type_index enumType = typeid(void);
};

struct OperationInfo {
    std::string name;
    std::vector<std::string> argTypes;
    bool isStatic = false;
    bool makesSequence = false;
    // Converts the arguments, calls, and starts the sequence the operation makes (if any).
    // Returns what the operation returned, encoded as a field would be; null for none.
    std::function<Json(Component*, const std::vector<Json>&, RefResolver*)> invoke;
};

// The per-frame hooks of a behaviour class; the engine runs a hook only for classes that
// override it.
enum BehaviourHook : unsigned {
    kHookFirstFrame = 1u << 0,
    kHookFrame = 1u << 1,
    kHookLateFrame = 1u << 2,
    kHookPhysicsTick = 1u << 3,
    kAllHooks = kHookFirstFrame | kHookFrame | kHookLateFrame | kHookPhysicsTick,
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    bool isBehaviour = false;
    unsigned hooks = kAllHooks;                           // BehaviourHook bits the class overrides
    std::function<std::unique_ptr<Component>()> factory;  // empty for plain records
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* FindField(const std::string& fieldName) const;
    const OperationInfo* FindOperation(const std::string& opName) const;
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
};

template <class T>
class ClassBinder;

class Registry {
  public:
    static const ClassInfo* Find(const std::string& name);
    static const ClassInfo* FindByType(std::type_index type);
    static std::vector<const ClassInfo*> All();

    // Registers T under `name` and runs T::Bind (when T has one).
    template <class T>
    static ClassInfo& Register(const std::string& name);

    template <class E>
    static void RegisterEnum(const std::string& name,
                             std::vector<std::pair<std::string, int>> values) {
        AddEnum(typeid(E), EnumInfo{name, std::move(values)});
    }
    static const EnumInfo* FindEnum(std::type_index type);

  private:
    static ClassInfo& Add(std::unique_ptr<ClassInfo> info);
    static void AddEnum(std::type_index type, EnumInfo info);
};

namespace detail {

template <class A>
using Arg = std::remove_cvref_t<A>;

template <class... A, std::size_t... I>
std::tuple<Arg<A>...> DecodeArgs([[maybe_unused]] const std::vector<Json>& args,
                                 [[maybe_unused]] RefResolver* resolver,
                                 std::index_sequence<I...>) {
    std::tuple<Arg<A>...> out;
    (FieldCodec<Arg<A>>::Decode(args[I], std::get<I>(out), resolver), ...);
    return out;
}

template <class... A>
void CheckArity(const std::string& op, const std::vector<Json>& args) {
    if (args.size() != sizeof...(A))
        throw FieldError(op + " takes " + std::to_string(sizeof...(A)) + " argument(s), got " +
                         std::to_string(args.size()));
}

template <class M>
struct RefTarget {
    static constexpr bool kIs = false;
};
template <class T>
struct RefTarget<Ref<T>> {
    static constexpr bool kIs = true;
    static SceneObject* Of(const Ref<T>& r, int) {
        if constexpr (std::is_same_v<T, SceneObject>)
            return r.get();
        else
            return r ? r->Owner() : nullptr;
    }
};
template <class T>
struct RefTarget<std::vector<Ref<T>>> {
    static constexpr bool kIs = true;
    static SceneObject* Of(const std::vector<Ref<T>>& list, int index) {
        if (index < 0 || index >= int(list.size())) return nullptr;
        return RefTarget<Ref<T>>::Of(list[std::size_t(index)], 0);
    }
};

template <class M>
void DescribeTarget(FieldInfo& f, std::function<const M&(const Component*)> read) {
    if constexpr (RefTarget<M>::kIs)
        f.target = [read](const Component* c, int index) {
            return RefTarget<M>::Of(read(c), index);
        };
    if constexpr (std::is_enum_v<M>) f.enumType = typeid(M);
}

// Starts the sequence an operation returned on the behaviour it was called on.
void StartReturnedSequence(Component* self, TimedSequence sequence, const std::string& op);

template <class T>
concept Encodable = requires(const T& v) {
    FieldCodec<T>::Encode(v);
};

// An operation's result the way a field of that type is written; an optional one is null when
// empty. A type with no written form is a build error, so every result can be checked.
template <class T>
Json EncodeResult(const T& v) {
    if constexpr (Encodable<T>) {
        return FieldCodec<T>::Encode(v);
    } else {
        static_assert(
            requires {
                typename T::value_type;
                v.has_value();
            },
            "an operation returns a type with no FieldCodec");
        return v ? EncodeResult(*v) : Json(nullptr);
    }
}

// Calls an operation and encodes its result; an operation that makes a timed sequence starts it
// on `self` and has no result.
template <class R, class Call>
Json CallAndEncode(Component* self, const std::string& op, Call&& call) {
    if constexpr (std::is_void_v<R>) {
        call();
        return nullptr;
    } else if constexpr (std::is_same_v<R, TimedSequence>) {
        StartReturnedSequence(self, call(), op);
        return nullptr;
    } else {
        return EncodeResult<std::remove_cvref_t<R>>(call());
    }
}

}  // namespace detail

template <class T>
class ClassBinder {
  public:
    explicit ClassBinder(ClassInfo& info) : info_(info) {}

    template <class M>
    ClassBinder& Field(const std::string& name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.typeName = FieldCodec<M>::TypeName();
        f.get = [member](const Component* c) {
            return FieldCodec<M>::Encode(static_cast<const T*>(c)->*member);
        };
        f.set = [member](Component* c, const Json& v, RefResolver* r) {
            FieldCodec<M>::Decode(v, static_cast<T*>(c)->*member, r);
        };
        detail::DescribeTarget<M>(f, [member](const Component* c) -> const M& {
            return static_cast<const T*>(c)->*member;
        });
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field read and written through accessors (a platform component that must react).
    template <class M>
    ClassBinder& Property(const std::string& name, std::function<M(const T&)> get,
                          std::function<void(T&, const M&)> set) {
        FieldInfo f;
        f.name = name;
        f.typeName = FieldCodec<M>::TypeName();
        f.get = [get](const Component* c) {
            return FieldCodec<M>::Encode(get(*static_cast<const T*>(c)));
        };
        f.set = [set](Component* c, const Json& v, RefResolver* r) {
            M value{};
            FieldCodec<M>::Decode(v, value, r);
            set(*static_cast<T*>(c), value);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class M>
    ClassBinder& Static(const std::string& name, M* variable) {
        FieldInfo f;
        f.name = name;
        f.typeName = FieldCodec<M>::TypeName();
        f.isStatic = true;
        f.get = [variable](const Component*) { return FieldCodec<M>::Encode(*variable); };
        f.set = [variable](Component*, const Json& v, RefResolver* r) {
            FieldCodec<M>::Decode(v, *variable, r);
        };
        detail::DescribeTarget<M>(f,
                                  [variable](const Component*) -> const M& { return *variable; });
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class R, class... A>
    ClassBinder& Operation(const std::string& name, R (T::*fn)(A...)) {
        OperationInfo op = Describe<R, A...>(name);
        op.invoke = [fn, name](Component* c, const std::vector<Json>& args, RefResolver* r) {
            detail::CheckArity<A...>(name, args);
            auto decoded = detail::DecodeArgs<A...>(args, r, std::index_sequence_for<A...>{});
            T* self = static_cast<T*>(c);
            return detail::CallAndEncode<R>(c, name, [&]() -> R {
                return std::apply([&](auto&... a) -> R { return (self->*fn)(a...); }, decoded);
            });
        };
        info_.operations.push_back(std::move(op));
        return *this;
    }

    template <class R, class... A>
    ClassBinder& StaticOperation(const std::string& name, R (*fn)(A...)) {
        OperationInfo op = Describe<R, A...>(name);
        op.isStatic = true;
        op.invoke = [fn, name](Component* c, const std::vector<Json>& args, RefResolver* r) {
            detail::CheckArity<A...>(name, args);
            auto decoded = detail::DecodeArgs<A...>(args, r, std::index_sequence_for<A...>{});
            return detail::CallAndEncode<R>(c, name, [&]() -> R {
                return std::apply([&](auto&... a) -> R { return fn(a...); }, decoded);
            });
        };
        info_.operations.push_back(std::move(op));
        return *this;
    }

  private:
    template <class R, class... A>
    OperationInfo Describe(const std::string& name) {
        static_assert(sizeof...(A) <= 2, "operations bound by name take at most two arguments");
        OperationInfo op;
        op.name = name;
        op.argTypes = {FieldCodec<detail::Arg<A>>::TypeName()...};
        op.makesSequence = std::is_same_v<R, TimedSequence>;
        return op;
    }

    ClassInfo& info_;
};

template <class T>
concept HasBind = requires(ClassBinder<T>& b) {
    T::Bind(b);
};

// A hook T does not override names Behaviour's own member, so its pointer type is Behaviour's.
template <class T>
constexpr unsigned OverriddenHooks() {
    unsigned hooks = 0;
    if (!std::is_same_v<decltype(&T::OnFirstFrame), void (Behaviour::*)()>)
        hooks |= kHookFirstFrame;
    if (!std::is_same_v<decltype(&T::OnFrame), void (Behaviour::*)()>) hooks |= kHookFrame;
    if (!std::is_same_v<decltype(&T::OnLateFrame), void (Behaviour::*)()>) hooks |= kHookLateFrame;
    if (!std::is_same_v<decltype(&T::OnPhysicsTick), void (Behaviour::*)()>)
        hooks |= kHookPhysicsTick;
    return hooks;
}

template <class T>
ClassInfo& Registry::Register(const std::string& name) {
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->type = typeid(T);
    if constexpr (std::is_base_of_v<Behaviour, T>) info->hooks = OverriddenHooks<T>();
    if constexpr (std::is_base_of_v<Component, T>) {
        info->isBehaviour = std::is_base_of_v<Behaviour, T>;
        if constexpr (std::is_default_constructible_v<T>)
            info->factory = [] { return std::make_unique<T>(); };
        ClassBinder<T> binder(*info);
        binder.template Property<bool>(
            "enabled", [](const T& c) { return c.Enabled(); },
            [](T& c, const bool& v) { c.SetEnabled(v); });
    }
    if constexpr (HasBind<T>) {
        ClassBinder<T> binder(*info);
        T::Bind(binder);
    }
    return Add(std::move(info));
}

// Runs an operation by name on a component, converting the arguments; throws FieldError.
void InvokeOperation(Component* target, const ClassInfo& info, const std::string& op,
                     const std::vector<Json>& args, RefResolver* resolver);

}  // namespace bh
