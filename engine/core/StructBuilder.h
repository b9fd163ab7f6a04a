#pragma once
// A data type nested in component fields (a list entry such as a sound or a UI binding)
// describes its fields once, the way a component does:
//
//     struct Sounds {
//         std::string name;
//         float volume = 1.0f;
//         static void describe(engine::StructBuilder<Sounds>& d);
//     };
//     void Sounds::describe(engine::StructBuilder<Sounds>& d) { d.name("sound").field(FIELD(name)).field(FIELD(volume)); }
//
// Data writes it as an object of those fields, {"name": "hit1", "volume": 0.5}; a missing
// field keeps its default, an error names the field ("field sounds[2].volume: ..."), and a
// copied subtree's references inside it point at the copies. No hand-written codec.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Describe.h"
#include "engine/core/FieldTraits.h"

namespace engine {

namespace detail {
template <class F>
uint64_t hashValue(const F& v, uint64_t h); // FieldHash.h, which FieldTraits.h brings in
} // namespace detail

/// Marks a text field that also takes a number or a bool (kept as its data text, "1.5") and
/// null (left unset): a call argument typed by hand in data.
struct ScalarText {};

/// The description of one nested data type, built once from its `describe`.
template <class T>
struct StructInfo {
    struct Field {
        std::string name;
        std::function<bool(const Json&, T&, DecodeContext&)> decode;
        std::function<Json(const T&)> encode;
        std::function<void(const T&, T&, const RemapFn&)> copy; ///< only for fields that remap
        std::function<uint64_t(const T&, uint64_t)> hash;        ///< into the replay's state hash
    };
    std::string typeName = "struct";
    std::vector<Field> fields;
    std::vector<std::function<const char*(const T&)>> checks;

    static const StructInfo& get();
};

template <class T>
class StructBuilder {
public:
    explicit StructBuilder(StructInfo<T>& info) : info_(info) {}

    /// What the type is called in errors and in the inspector ("sound").
    StructBuilder& name(const char* typeName) {
        info_.typeName = typeName;
        return *this;
    }

    template <class F>
    StructBuilder& field(const char* name, F T::*member) {
        typename StructInfo<T>::Field f;
        f.name = name;
        f.decode = [member](const Json& j, T& v, DecodeContext& ctx) { return FieldTraits<F>::decode(j, v.*member, ctx); };
        f.encode = [member](const T& v) { return FieldTraits<F>::encode(v.*member); };
        f.hash = [member](const T& v, uint64_t h) { return detail::hashValue(v.*member, h); };
        if constexpr (requires(const F& a, F& b, const RemapFn& r) { FieldTraits<F>::copy(a, b, r); })
            f.copy = [member](const T& from, T& to, const RemapFn& remap) { FieldTraits<F>::copy(from.*member, to.*member, remap); };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    /// Several plain fields at once: `fields(FIELD(a), FIELD(b))`.
    template <class M, class... Rest>
    StructBuilder& fields(const char* name, M member, Rest... rest) {
        field(name, member);
        if constexpr (sizeof...(Rest) > 0) fields(rest...);
        return *this;
    }
    /// A field whose values data may also write by name (`ValueNames{"X", "Y", "Z"}`).
    template <class F>
    StructBuilder& field(const char* name, F T::*member, ValueNames names) {
        field(name, member);
        auto& f = info_.fields.back();
        f.decode = [names = std::move(names), inner = std::move(f.decode)](const Json& j, T& v, DecodeContext& ctx) {
            Json value;
            return names.resolve(j, value, ctx) && inner(value, v, ctx);
        };
        return *this;
    }
    StructBuilder& field(const char* name, std::string T::*member, ScalarText) {
        field(name, member);
        info_.fields.back().decode = [member](const Json& j, T& v, DecodeContext& ctx) {
            if (j.is_null()) return true;
            if (j.is_string()) v.*member = j.get<std::string>();
            else if (j.is_number() || j.is_boolean()) v.*member = j.dump();
            else { ctx.error("expected a string, found " + detail::describe(j)); return false; }
            return true;
        };
        return *this;
    }

    /// A rule over the whole value: returns the error, or nullptr when the value is fine.
    StructBuilder& check(std::function<const char*(const T&)> rule) {
        info_.checks.push_back(std::move(rule));
        return *this;
    }

private:
    StructInfo<T>& info_;
};

template <class T>
const StructInfo<T>& StructInfo<T>::get() {
    static const StructInfo info = [] {
        StructInfo i;
        StructBuilder<T> b(i);
        T::describe(b);
        return i;
    }();
    return info;
}

namespace detail {
template <class T>
concept DescribedStruct = std::is_class_v<T> && requires(StructBuilder<T>& b) { T::describe(b); };
} // namespace detail

/// Every described nested type: an object of its fields.
template <class T>
struct FieldTraits<T, std::enable_if_t<detail::DescribedStruct<T>>> {
    static std::string name() { return StructInfo<T>::get().typeName; }
    static bool decode(const Json& j, T& v, DecodeContext& ctx) {
        const StructInfo<T>& info = StructInfo<T>::get();
        if (!j.is_object()) {
            std::string keys;
            for (const auto& f : info.fields) keys += (keys.empty() ? "\"" : ", \"") + f.name + "\"";
            ctx.error("expected a " + info.typeName + " {" + keys + "}, found " + detail::describe(j));
            return false;
        }
        T out{};
        bool ok = true;
        for (const auto& f : info.fields) {
            auto it = j.find(f.name);
            if (it == j.end()) continue;
            const std::string saved = ctx.field;
            ctx.field += "." + f.name;
            ok = f.decode(*it, out, ctx) && ok;
            ctx.field = saved;
        }
        for (const auto& rule : info.checks)
            if (const char* e = rule(out)) {
                ctx.error(e);
                ok = false;
            }
        v = std::move(out); // fields in error keep their defaults
        return ok;
    }
    static uint64_t hash(const T& v, uint64_t h) {
        for (const auto& f : StructInfo<T>::get().fields) h = f.hash(v, h);
        return h;
    }
    static Json encode(const T& v) {
        Json o = Json::object();
        for (const auto& f : StructInfo<T>::get().fields) o[f.name] = f.encode(v);
        return o;
    }
    static void copy(const T& from, T& to, const RemapFn& remap) {
        to = from;
        for (const auto& f : StructInfo<T>::get().fields)
            if (f.copy) f.copy(from, to, remap);
    }
};

} // namespace engine
