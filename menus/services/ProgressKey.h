#pragma once
#include <cstdint>
#include <string>

/// A key of the player's saved progress: its name in the SettingsStore, its type (the
/// template argument: int32_t or float) and the value a read of a missing key yields.
/// Every key is declared once, in ProgressKeys.h; game code reads and writes through these
/// declarations, never through a string literal.
template <class T>
struct ProgressKey {
    const char* name;
    T fallback;

    T get() const;
    void set(T value) const;
    /// get() + delta, written back and returned: the read-modify-write of "Cash" and its
    /// like. An int sum saturates at the int32 limits instead of wrapping.
    T add(T delta) const;
};

/// A family of keys named by a prefix and an index in decimal, no leading zeros, no
/// separator: "costgun" + 12 is "costgun12".
template <class T>
struct IndexedProgressKey {
    const char* prefix;
    T fallback;

    std::string name(int index) const { return prefix + std::to_string(index); }
    T get(int index) const;
    void set(int index, T value) const;
};

extern template struct ProgressKey<int32_t>;
extern template struct ProgressKey<float>;
extern template struct IndexedProgressKey<int32_t>;
