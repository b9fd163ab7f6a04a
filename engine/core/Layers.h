#pragma once
#include <array>
#include <string>
#include <string_view>

namespace engine {

/// The 32 named layers of the project. Names come from content data (content/layers.json,
/// read by the physics module together with its collision matrix); these defaults hold
/// until then.
class Layers {
public:
    static constexpr int kCount = 32;
    /// Index of a layer name; -1 if no layer has that name.
    static int index(std::string_view name);
    /// Name of a layer index ("" for an unnamed one or out of range).
    static const std::string& name(int index);
    static void setName(int index, std::string name);
    /// Back to the defaults: 0 "Default", 1 "TransparentFX", 2 "IgnoreRaycast", 4 "Water", 5 "UI".
    static void reset();

private:
    static std::array<std::string, kCount>& names();
};

} // namespace engine
