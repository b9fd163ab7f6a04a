#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/AssetCache.h"
#include "engine/core/CheckedArray.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {

/// 64-bit FNV-1a: a byte at a time (the content hash of a replay file).
inline uint64_t hashBytes(const void* data, size_t size, uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}
constexpr uint64_t kHashStart = 0xcbf29ce484222325ull;

/// The state hash's building block: eight bytes a step (an xor, a multiply by an odd
/// constant and a shift, each a one-to-one map of the running value `h`, so one differing
/// word always gives a different result). A partial last word carries its length.
inline uint64_t hashData(const void* data, size_t size, uint64_t h) {
    constexpr uint64_t k = 0x9e3779b97f4a7c15ull;
    const auto* p = static_cast<const unsigned char*>(data);
    for (; size >= 8; p += 8, size -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * k;
        h ^= h >> 32;
    }
    if (size) { // the last 1..7 bytes, gathered in a register (a copy to memory stalls)
        uint64_t w = uint64_t(size) << 56;
        unsigned shift = 0;
        if (size & 4) {
            uint32_t x;
            std::memcpy(&x, p, 4);
            w |= uint64_t(x);
            p += 4;
            shift = 32;
        }
        if (size & 2) {
            uint16_t x;
            std::memcpy(&x, p, 2);
            w |= uint64_t(x) << shift;
            p += 2;
            shift += 16;
        }
        if (size & 1) w |= uint64_t(*p) << shift;
        h = (h ^ w) * k;
        h ^= h >> 32;
    }
    return h;
}
/// One 64-bit word into the state hash.
inline uint64_t hashWord(uint64_t w, uint64_t h) {
    h = (h ^ w) * 0x9e3779b97f4a7c15ull;
    return h ^ (h >> 32);
}

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsChecked : std::false_type {};
template <class T>
struct IsChecked<CheckedArray<T>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsAsset : std::false_type {};
template <class T>
struct IsAsset<std::shared_ptr<T>> : std::true_type {};

template <class F>
uint64_t hashValue(const F& v, uint64_t h);

/// Kinds whose bytes are their whole value (no padding, no pointers): hashed where they lie.
template <class F>
concept PlainBytes = sizeof(F) <= 64 && (std::is_arithmetic_v<F> || std::is_enum_v<F> || std::is_same_v<F, Vec2> ||
                                         std::is_same_v<F, Vec3> || std::is_same_v<F, Vec4> || std::is_same_v<F, Quat> ||
                                         std::is_same_v<F, Color> ||
                                         (std::is_class_v<F> && std::has_unique_object_representations_v<F>));

inline uint64_t hashText(std::string_view s, uint64_t h) {
    return hashData(s.data(), s.size(), hashWord(s.size(), h));
}

/// A field's value into a running hash, in its binary form: numbers and vectors by their
/// bytes, text with its length, lists item by item, references by their target's name,
/// assets by their content path, described structs field by field, and any other kind
/// through its traits' `hash` (a kind without one does not compile: no text form per frame).
template <class F>
uint64_t hashValue(const F& v, uint64_t h) {
    if constexpr (std::is_arithmetic_v<F> || std::is_enum_v<F>) {
        if constexpr (sizeof(F) <= 8) {
            uint64_t w = 0;
            std::memcpy(&w, &v, sizeof v);
            return hashWord(w, h);
        } else {
            return hashData(&v, sizeof v, h);
        }
    } else if constexpr (std::is_same_v<F, Vec2> || std::is_same_v<F, Vec3> || std::is_same_v<F, Vec4> ||
                         std::is_same_v<F, Quat>) {
        return hashData(&v[0], sizeof(float) * size_t(F::length()), h);
    } else if constexpr (std::is_same_v<F, Color>) {
        const float c[4] = {v.r, v.g, v.b, v.a};
        return hashData(c, sizeof c, h);
    } else if constexpr (std::is_same_v<F, std::string>) {
        return hashText(v, h);
    } else if constexpr (IsVector<F>::value) {
        h = hashWord(v.size(), h);
        if constexpr (std::is_same_v<typename F::value_type, bool>) {
            for (bool item : v) h = hashWord(item ? 1 : 0, h);
        } else {
            for (const auto& item : v) h = hashValue(item, h);
        }
        return h;
    } else if constexpr (IsChecked<F>::value) {
        return hashValue(v.vector(), h);
    } else if constexpr (IsRef<F>::value) {
        const auto* target = v.get();
        if (!target) return hashWord(0x2d, h);
        const SceneObject* o = nullptr;
        if constexpr (std::is_base_of_v<SceneObject, std::remove_cv_t<std::remove_pointer_t<decltype(target)>>>)
            o = target;
        else
            o = &target->object();
        return hashText(o->name(), h);
    } else if constexpr (IsAsset<F>::value) {
        if (!v) return hashWord(0x2d, h);
        const std::string* path = AssetCache::findPath(v.get());
        return path ? hashText(*path, h) : hashWord(0x2b, h);
    } else if constexpr (requires { FieldTraits<F>::hash(v, h); }) {
        return FieldTraits<F>::hash(v, h);
    } else if constexpr (std::has_unique_object_representations_v<F>) {
        return hashData(&v, sizeof v, h);
    } else {
        static_assert(sizeof(F) == 0, "this field kind has no binary hash: give its FieldTraits a hash()");
        return h;
    }
}

} // namespace detail
} // namespace engine
