#pragma once
#include <array>
#include <cstddef>

namespace engine {

/// The names data may use for an enum's values, by index, and what the values are called in
/// an error ("collision detection"). Declare it beside the enum, in the enum's namespace:
///
///     constexpr EnumNames<2> enumNames(Wrap) { return {"wrap mode", {"repeat", "clamp"}}; }
///
/// A field of that enum then reads "clamp" as well as 1, and writes the name.
template <std::size_t N>
struct EnumNames {
    const char* label;
    std::array<const char*, N> names;
};

} // namespace engine
