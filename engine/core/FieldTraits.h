#pragma once
// How each editor field type is decoded from scene data, encoded for the inspector and the
// console, and copied when a subtree is instantiated (references inside the copied subtree
// are remapped to the copies, like every engine's prefab instantiation).
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/AssetCache.h"
#include "engine/core/CheckedArray.h"
#include "engine/core/DecodeContext.h"
#include "engine/core/EnumNames.h"
#include "engine/core/GameComponent.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace engine {

template <class T, class Enable = void>
struct FieldTraits; // no traits for this type: add a specialisation below or in the owning module

namespace detail {
bool decodeNumberArray(const Json& j, float* out, int n, DecodeContext& ctx, const char* what);
std::string describe(const Json& j);
SceneObject* decodeObjectRef(const Json& j, DecodeContext& ctx, bool& ok);
/// A value of a named enum: an index in 0..count-1 or one of the names.
bool decodeNamedIndex(const Json& j, const char* const* names, int count, const char* label, int& out, DecodeContext& ctx);
} // namespace detail

/// Names an int field's values in data: `c.field(FIELD(direction), ValueNames{"X", "Y", "Z"})`
/// reads "Z" as 2. Numbers still load as they are; the field is written back as a number.
struct ValueNames {
    std::vector<std::string> names;
    ValueNames(std::initializer_list<const char*> list) : names(list.begin(), list.end()) {}
    /// Replaces a name by its index; leaves anything else as it is. False (and an error
    /// naming the choices) for a name that is not in the list.
    bool resolve(const Json& j, Json& out, DecodeContext& ctx) const;
};

template <>
struct FieldTraits<bool> {
    static std::string name() { return "bool"; }
    static bool decode(const Json& j, bool& v, DecodeContext& ctx) {
        if (j.is_boolean()) v = j.get<bool>();
        else if (j.is_number_integer()) v = j.get<long long>() != 0;
        else { ctx.error("expected a bool, found " + detail::describe(j)); return false; }
        return true;
    }
    static Json encode(const bool& v) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string name() { return "int"; }
    static bool decode(const Json& j, T& v, DecodeContext& ctx) {
        if (j.is_number_integer()) v = T(j.get<long long>());
        else if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>()) v = T(j.get<double>());
        else { ctx.error("expected an int, found " + detail::describe(j)); return false; }
        return true;
    }
    static Json encode(const T& v) { return v; }
};

/// Enums are written as their index, or by name when the enum declares its names
/// (`enumNames`, see EnumNames.h); a named enum is written back by name.
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static std::string name() { return "enum"; }
    static bool decode(const Json& j, T& v, DecodeContext& ctx) {
        if constexpr (requires { enumNames(T{}); }) {
            constexpr auto names = enumNames(T{});
            int i = -1;
            if (!detail::decodeNamedIndex(j, names.names.data(), int(names.names.size()), names.label, i, ctx)) return false;
            v = T(i);
        } else {
            if (!j.is_number_integer()) { ctx.error("expected an enum index, found " + detail::describe(j)); return false; }
            v = T(j.get<int>());
        }
        return true;
    }
    static Json encode(const T& v) {
        if constexpr (requires { enumNames(T{}); }) {
            constexpr auto names = enumNames(T{});
            const auto i = size_t(v);
            if (i < names.names.size()) return names.names[i];
        }
        return int(v);
    }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string name() { return "float"; }
    static bool decode(const Json& j, T& v, DecodeContext& ctx) {
        if (!j.is_number()) { ctx.error("expected a number, found " + detail::describe(j)); return false; }
        const double d = j.get<double>();
        if (!std::isfinite(d)) { ctx.error("number is not finite"); return false; }
        v = T(d);
        return true;
    }
    static Json encode(const T& v) { return v; }
};

template <>
struct FieldTraits<std::string> {
    static std::string name() { return "string"; }
    static bool decode(const Json& j, std::string& v, DecodeContext& ctx) {
        if (!j.is_string()) { ctx.error("expected a string, found " + detail::describe(j)); return false; }
        v = j.get<std::string>();
        return true;
    }
    static Json encode(const std::string& v) { return v; }
};

template <>
struct FieldTraits<Vec2> {
    static std::string name() { return "vec2"; }
    static bool decode(const Json& j, Vec2& v, DecodeContext& ctx) {
        float f[2];
        if (!detail::decodeNumberArray(j, f, 2, ctx, "[x, y]")) return false;
        v = Vec2(f[0], f[1]);
        return true;
    }
    static Json encode(const Vec2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldTraits<Vec3> {
    static std::string name() { return "vec3"; }
    static bool decode(const Json& j, Vec3& v, DecodeContext& ctx) {
        float f[3];
        if (!detail::decodeNumberArray(j, f, 3, ctx, "[x, y, z]")) return false;
        v = Vec3(f[0], f[1], f[2]);
        return true;
    }
    static Json encode(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldTraits<Vec4> {
    static std::string name() { return "vec4"; }
    static bool decode(const Json& j, Vec4& v, DecodeContext& ctx) {
        float f[4];
        if (!detail::decodeNumberArray(j, f, 4, ctx, "[x, y, z, w]")) return false;
        v = Vec4(f[0], f[1], f[2], f[3]);
        return true;
    }
    static Json encode(const Vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};

/// Rotations are written as Euler angles in degrees.
template <>
struct FieldTraits<Quat> {
    static std::string name() { return "rotation"; }
    static bool decode(const Json& j, Quat& v, DecodeContext& ctx) {
        float f[3];
        if (!detail::decodeNumberArray(j, f, 3, ctx, "Euler angles [x, y, z]")) return false;
        v = math::fromEuler(Vec3(f[0], f[1], f[2]));
        return true;
    }
    static Json encode(const Quat& v) {
        const Vec3 e = math::toEuler(v);
        return Json::array({e.x, e.y, e.z});
    }
};

/// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> {
    static std::string name() { return "color"; }
    static bool decode(const Json& j, Color& v, DecodeContext& ctx);
    static Json encode(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

/// References: "#id" (an object of the same file), or null for none.
template <>
struct FieldTraits<Ref<SceneObject>> {
    static std::string name() { return "ref<SceneObject>"; }
    static bool decode(const Json& j, Ref<SceneObject>& v, DecodeContext& ctx) {
        bool ok = true;
        SceneObject* o = detail::decodeObjectRef(j, ctx, ok);
        if (ok) v = Ref<SceneObject>(o);
        return ok;
    }
    static Json encode(const Ref<SceneObject>& v) { return v ? Json(v->path()) : Json(nullptr); }
    static void copy(const Ref<SceneObject>& from, Ref<SceneObject>& to, const RemapFn& remap) {
        to = Ref<SceneObject>(static_cast<SceneObject*>(from ? remap(from.get()) : nullptr));
    }
};

/// A reference to a component: "#id" names the object; its first component of the field's
/// class is taken.
template <class C>
struct FieldTraits<Ref<C>, std::enable_if_t<!std::is_same_v<C, SceneObject>>> {
    static std::string name() { return "ref<component>"; }
    static bool decode(const Json& j, Ref<C>& v, DecodeContext& ctx) {
        bool ok = true;
        SceneObject* o = detail::decodeObjectRef(j, ctx, ok);
        if (!ok) return false;
        if (!o) { v = Ref<C>(); return true; }
        C* c = o->component<C>();
        if (!c) {
            ctx.error("object " + o->path() + " has no component of the field's class");
            return false;
        }
        v = Ref<C>(c);
        return true;
    }
    static Json encode(const Ref<C>& v) {
        return v ? Json(static_cast<const GameComponent*>(v.get())->object().path()) : Json(nullptr);
    }
    static void copy(const Ref<C>& from, Ref<C>& to, const RemapFn& remap) {
        to = Ref<C>(from ? static_cast<C*>(remap(from.get())) : nullptr);
    }
};

/// Assets: a path under content/, or null.
template <class A>
struct FieldTraits<std::shared_ptr<A>> {
    static std::string name() { return "asset"; }
    static bool decode(const Json& j, std::shared_ptr<A>& v, DecodeContext& ctx) {
        if (j.is_null()) { v.reset(); return true; }
        if (!j.is_string()) { ctx.error("expected an asset path, found " + detail::describe(j)); return false; }
        std::string err;
        auto a = AssetCache::load<A>(j.get<std::string>(), err);
        if (!a) { ctx.error(err); return false; }
        v = std::move(a);
        return true;
    }
    static Json encode(const std::shared_ptr<A>& v) { return v ? Json(AssetCache::pathOf(v.get())) : Json(nullptr); }
};

namespace detail {
template <class T>
void copyValue(const T& from, T& to, const RemapFn& remap) {
    if constexpr (requires { FieldTraits<T>::copy(from, to, remap); }) FieldTraits<T>::copy(from, to, remap);
    else to = from;
}
} // namespace detail

template <class T>
struct FieldTraits<std::vector<T>> {
    static std::string name() { return "array<" + FieldTraits<T>::name() + ">"; }
    static bool decode(const Json& j, std::vector<T>& v, DecodeContext& ctx) {
        if (!j.is_array()) { ctx.error("expected an array, found " + detail::describe(j)); return false; }
        std::vector<T> out(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            const std::string saved = ctx.field;
            ctx.field += "[" + std::to_string(i) + "]";
            ok = FieldTraits<T>::decode(j[i], out[i], ctx) && ok;
            ctx.field = saved;
        }
        v = std::move(out); // bad entries keep their defaults
        return ok;
    }
    static Json encode(const std::vector<T>& v) {
        Json a = Json::array();
        for (const auto& x : v) a.push_back(FieldTraits<T>::encode(x));
        return a;
    }
    static void copy(const std::vector<T>& from, std::vector<T>& to, const RemapFn& remap) {
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) detail::copyValue(from[i], to[i], remap);
    }
};

template <class T>
struct FieldTraits<CheckedArray<T>> {
    static std::string name() { return FieldTraits<std::vector<T>>::name(); }
    static bool decode(const Json& j, CheckedArray<T>& v, DecodeContext& ctx) {
        return FieldTraits<std::vector<T>>::decode(j, v.vector(), ctx);
    }
    static Json encode(const CheckedArray<T>& v) { return FieldTraits<std::vector<T>>::encode(v.vector()); }
    static void copy(const CheckedArray<T>& from, CheckedArray<T>& to, const RemapFn& remap) {
        FieldTraits<std::vector<T>>::copy(from.vector(), to.vector(), remap);
    }
};

} // namespace engine

// Nested data types that describe themselves (StructBuilder) need no traits of their own.
#include "engine/core/StructBuilder.h"
// The binary form of each kind of value, for the replay's state hash.
#include "engine/core/FieldHash.h"
