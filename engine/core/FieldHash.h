/*
 * Folds field values into one running 64-bit hash. A caller starts from kHashStart and passes each
 * result on as the next `h`, which makes the order of the values part of the result. hashValue
 * picks its branch by type at compile time and calls itself for array items and names, until
 * hashBytes takes in the bytes.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/CheckedArray.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {

/// 64-bit FNV-1a, the state hash's building block: `h` is the running value.
inline uint64_t hashBytes(const void* data, size_t size, uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}
constexpr uint64_t kHashStart = 0xcbf29ce484222325ull;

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

/// A field's value into a running hash, fast for the plain kinds (numbers, vectors, text,
/// references by their target's name); other kinds go through their data form.
template <class F>
uint64_t hashValue(const F& v, uint64_t h) {
    if constexpr (std::is_arithmetic_v<F> || std::is_enum_v<F>) {
        // The raw bytes count, so 0.0 and -0.0 hash differently although they compare equal.
        return hashBytes(&v, sizeof v, h);
    } else if constexpr (std::is_same_v<F, Vec2> || std::is_same_v<F, Vec3> || std::is_same_v<F, Vec4> ||
                         std::is_same_v<F, Quat>) {
        return hashBytes(&v[0], sizeof(float) * size_t(F::length()), h);
    } else if constexpr (std::is_same_v<F, Color>) {
        const float c[4] = {v.r, v.g, v.b, v.a};
        return hashBytes(c, sizeof c, h);
    } else if constexpr (std::is_same_v<F, std::string>) {
        h = hashBytes(v.data(), v.size(), h);
        return hashBytes("", 1, h);
    } else if constexpr (IsVector<F>::value) {
        // The count goes in ahead of the items: otherwise [[1], [2, 3]] and [[1, 2], [3]] would
        // feed the same bytes.
        const uint64_t n = v.size();
        h = hashBytes(&n, sizeof n, h);
        for (const auto& item : v) h = hashValue(item, h);
        return h;
    } else if constexpr (IsChecked<F>::value) {
        return hashValue(v.vector(), h);
    } else if constexpr (IsRef<F>::value) {
        const auto* target = v.get();
        // An empty reference still adds a byte, so it is not the same as hashing nothing.
        if (!target) return hashBytes("-", 1, h);
        const SceneObject* o = nullptr;
        if constexpr (std::is_base_of_v<SceneObject, std::remove_cv_t<std::remove_pointer_t<decltype(target)>>>)
            o = target;
        else
            o = &target->object();
        // The name stands in for the pointer, whose value can change from run to run; two targets
        // of the same name hash alike.
        return hashValue(o->name(), h);
    } else {
        const std::string text = FieldTraits<F>::encode(v).dump();
        return hashBytes(text.data(), text.size(), h);
    }
}

} // namespace detail
} // namespace engine
