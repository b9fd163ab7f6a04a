/*
 * Keeps the layer names in one table that is filled with defaults on first use and searched
 * linearly.
 */
#include "engine/core/Layers.h"

namespace engine {

std::array<std::string, Layers::kCount>& Layers::names() {
    static std::array<std::string, kCount> n = [] {
        std::array<std::string, kCount> a;
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "IgnoreRaycast";
        a[4] = "Water";
        a[5] = "UI";
        return a;
    }();
    return n;
}

int Layers::index(std::string_view name) {
    // Unnamed layers hold empty strings, so without this an empty name would match the first of
    // them, layer 3 by default.
    if (name.empty()) return -1;
    auto& n = names();
    // When two layers share a name, the lower index wins.
    for (int i = 0; i < kCount; ++i)
        if (n[size_t(i)] == name) return i;
    return -1;
}

const std::string& Layers::name(int index) {
    static const std::string empty;
    if (index < 0 || index >= kCount) return empty;
    return names()[size_t(index)];
}

void Layers::setName(int index, std::string name) {
    if (index >= 0 && index < kCount) names()[size_t(index)] = std::move(name);
}

void Layers::reset() {
    auto& n = names();
    // Clears names set on other layers too, which the assignments below would leave.
    n.fill("");
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "IgnoreRaycast";
    n[4] = "Water";
    n[5] = "UI";
}

} // namespace engine
