/*
 * Connects the typed progress keys to SettingsStore: overloads of read, write and addTo pick the
 * store call from the value type, so the templates need no type tests.
 */
#include "menus/services/ProgressKey.h"

#include "engine/core/SettingsStore.h"

using engine::SettingsStore;

namespace {
int32_t read(std::string_view key, int32_t fallback) { return SettingsStore::getInt(key, fallback); }
float read(std::string_view key, float fallback) { return SettingsStore::getFloat(key, fallback); }
void write(std::string_view key, int32_t v) { SettingsStore::setInt(key, v); }
void write(std::string_view key, float v) { SettingsStore::setFloat(key, v); }
int32_t addTo(std::string_view key, int32_t delta, int32_t fallback) { return SettingsStore::addInt(key, delta, fallback); }
// Floats are summed here as a separate read and write, while int32_t sums go to the store's own
// addInt.
float addTo(std::string_view key, float delta, float fallback) {
    const float v = read(key, fallback) + delta;
    write(key, v);
    return v;
}
} // namespace

template <class T>
T ProgressKey<T>::get() const {
    return read(name, fallback);
}
template <class T>
void ProgressKey<T>::set(T value) const {
    write(name, value);
}
template <class T>
T ProgressKey<T>::add(T delta) const {
    return addTo(name, delta, fallback);
}
template <class T>
T IndexedProgressKey<T>::get(int index) const {
    return read(name(index), fallback);
}
template <class T>
void IndexedProgressKey<T>::set(int index, T value) const {
    write(name(index), value);
}

// The template bodies are visible only here, so a key of another type needs its own instantiation
// line and its own overloads above.
template struct ProgressKey<int32_t>;
template struct ProgressKey<float>;
template struct IndexedProgressKey<int32_t>;
