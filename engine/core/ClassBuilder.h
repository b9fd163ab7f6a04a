#pragma once
// Each component class describes itself once:
//
//     void levelmanager::describe(ClassBuilder<levelmanager>& c) {
//         c.field("coins", &levelmanager::coins)
//          .op("Startmission", &levelmanager::Startmission);
//     }
//
// and its folder's registration function calls registerComponent<levelmanager>("levelmanager").
#include <charconv>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/FieldHash.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/GameComponent.h"
#include "engine/core/Reflection.h"

namespace engine {

namespace detail {
int parseIntArg(const OpArg& a);
float parseFloatArg(const OpArg& a);
bool parseBoolArg(const OpArg& a);

template <class A>
struct ArgOf;
template <> struct ArgOf<int> { static constexpr const char* name = "int"; static int get(const OpArg& a) { return parseIntArg(a); } };
template <> struct ArgOf<float> { static constexpr const char* name = "float"; static float get(const OpArg& a) { return parseFloatArg(a); } };
template <> struct ArgOf<bool> { static constexpr const char* name = "bool"; static bool get(const OpArg& a) { return parseBoolArg(a); } };
template <> struct ArgOf<std::string> { static constexpr const char* name = "string"; static std::string get(const OpArg& a) { return a.text; } };
template <> struct ArgOf<const std::string&> : ArgOf<std::string> {};
template <> struct ArgOf<std::string_view> { static constexpr const char* name = "string"; static std::string_view get(const OpArg& a) { return a.text; } };
template <> struct ArgOf<SceneObject*> { static constexpr const char* name = "object"; static SceneObject* get(const OpArg& a) { return a.object; } };
template <> struct ArgOf<SceneObject&> {
    static constexpr const char* name = "object";
    static SceneObject& get(const OpArg& a) {
        if (!a.object) throw MissingReference("operation needs an object argument");
        return *a.object;
    }
};
template <> struct ArgOf<Ref<SceneObject>> { static constexpr const char* name = "object"; static Ref<SceneObject> get(const OpArg& a) { return Ref<SceneObject>(a.object); } };
} // namespace detail

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    /// An editor field, by the exact name the data uses. Aliases keep renamed fields loading.
    template <class F>
    ClassBuilder& field(const char* name, F T::*member, std::initializer_list<const char*> aliases = {}) {
        FieldInfo f;
        f.name = name;
        f.typeName = FieldTraits<F>::name();
        for (const char* a : aliases) f.aliases.emplace_back(a);
        f.decode = [member](GameComponent& c, const Json& j, DecodeContext& ctx) {
            return FieldTraits<F>::decode(j, static_cast<T&>(c).*member, ctx);
        };
        f.encode = [member](const GameComponent& c) { return FieldTraits<F>::encode(static_cast<const T&>(c).*member); };
        f.copy = [member](const GameComponent& from, GameComponent& to, const RemapFn& remap) {
            detail::copyValue(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, remap);
        };
        f.hash = [member](const GameComponent& c, uint64_t h) { return detail::hashValue(static_cast<const T&>(c).*member, h); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// An operation without argument. One returning a Routine is started as a routine.
    template <class R>
    ClassBuilder& op(const char* name, R (T::*fn)()) {
        OpInfo o;
        o.name = name;
        o.call = [fn](GameComponent& c, const OpArg&) { finish(c, [&] { return (static_cast<T&>(c).*fn)(); }); };
        info_.ops.push_back(std::move(o));
        return *this;
    }
    /// An operation with one int, float, bool, string or object argument.
    template <class R, class A>
    ClassBuilder& op(const char* name, R (T::*fn)(A)) {
        OpInfo o;
        o.name = name;
        o.argType = detail::ArgOf<A>::name;
        o.call = [fn](GameComponent& c, const OpArg& a) {
            finish(c, [&] { return (static_cast<T&>(c).*fn)(detail::ArgOf<A>::get(a)); });
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }

private:
    template <class F>
    static void finish(GameComponent& c, F&& f) {
        using R = decltype(f());
        if constexpr (std::is_same_v<R, Routine>) c.startRoutine(f());
        else f();
    }
    ClassInfo& info_;
};

/// Registers a component class under its game name. `Base` is a registered base class whose
/// fields and operations it inherits (GameComponent for none).
template <class T, class Base = GameComponent>
ClassInfo& registerComponent(const char* name) {
    ClassInfo& info = ComponentRegistry::get().add(name, typeid(T));
    if (!info.create) {
        if constexpr (!std::is_same_v<Base, GameComponent>) info.base = ComponentRegistry::get().find(typeid(Base));
        info.create = [] { return std::unique_ptr<GameComponent>(new T()); };
        info.hooks = hookMaskOf<T>();
        info.isInstance = [](const GameComponent& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        ClassBuilder<T> b(info);
        if constexpr (requires { T::describe(b); }) T::describe(b);
    }
    return info;
}

} // namespace engine
