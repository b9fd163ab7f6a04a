#pragma once
// Each component class describes itself once, each field and operation named once:
//
//     void levelmanager::describe(ClassBuilder<levelmanager>& c) {
//         c.fields(FIELD(coins), FIELD(targets))
//          .field(FIELD(selectedlevel), {"level"})   // renamed: old scenes still load
//          .ops(OP(Startmission), OP(failcall));
//     }
//
// and its folder's registration function calls registerComponent<levelmanager>("levelmanager").
// The string form `c.field("coins", &levelmanager::coins)` names a field whose data name is
// not the member's. The header declares `describe` with Describe.h alone (through
// GameComponent.h); only the source file includes this builder and the data library.
#include <charconv>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/Describe.h"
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
        if constexpr (detail::PlainBytes<F>) {
            f.plainSize = uint8_t(sizeof(F));
            f.plainAddress = [member](const GameComponent& c) -> const void* { return &(static_cast<const T&>(c).*member); };
        }
        info_.fields.push_back(std::move(f));
        ++fieldGeneration();
        return *this;
    }
    /// A field whose values data may also write by name (`ValueNames{"X", "Y", "Z"}`).
    template <class F>
    ClassBuilder& field(const char* name, F T::*member, ValueNames names, std::initializer_list<const char*> aliases = {}) {
        field(name, member, aliases);
        FieldInfo& f = info_.fields.back();
        f.decode = [names = std::move(names), inner = std::move(f.decode)](GameComponent& c, const Json& j, DecodeContext& ctx) {
            Json value;
            return names.resolve(j, value, ctx) && inner(c, value, ctx);
        };
        return *this;
    }

    /// Several plain fields at once: `fields(FIELD(a), FIELD(b))`, each a name and a member.
    template <class M, class... Rest>
    ClassBuilder& fields(const char* name, M member, Rest... rest) {
        field(name, member);
        if constexpr (sizeof...(Rest) > 0) fields(rest...);
        return *this;
    }
    /// Several operations at once: `ops(OP(Play), OP(stop))`.
    template <class M, class... Rest>
    ClassBuilder& ops(const char* name, M fn, Rest... rest) {
        op(name, fn);
        if constexpr (sizeof...(Rest) > 0) ops(rest...);
        return *this;
    }

    /// An operation without argument. One returning a Routine is started as a routine.
    template <class R>
    ClassBuilder& op(const char* name, R (T::*fn)()) {
        OpInfo o;
        o.name = name;
        o.key = OpKey::of(fn);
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
        o.key = OpKey::of(fn);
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
        ++fieldGeneration(); // the inherited fields join its list
        info.create = [] { return std::unique_ptr<GameComponent>(new T()); };
        info.hooks = hookMaskOf<T>();
        info.isInstance = [](const GameComponent& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        ClassBuilder<T> b(info);
        if constexpr (requires { T::describe(b); }) T::describe(b);
    }
    return info;
}

} // namespace engine
