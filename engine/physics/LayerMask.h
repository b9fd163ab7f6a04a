#pragma once
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "engine/core/GameComponent.h" // FieldTraits needs it complete
#include "engine/core/FieldTraits.h"

namespace engine {

/// A set of the 32 layers, by bit. Line casts and the chase views filter with it.
struct LayerMask {
    uint32_t bits = 0; ///< bit i = layer i

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t b) : bits(b) {}

    /// The layers of these names; an unknown name is reported once per call and skipped.
    static LayerMask names(std::initializer_list<std::string_view> layerNames);
    static constexpr LayerMask all() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask none() { return LayerMask(0u); }
    static constexpr LayerMask layer(int index) {
        return index >= 0 && index < 32 ? LayerMask(1u << index) : LayerMask();
    }
    /// Every layer but IgnoreRaycast: what a cast without a mask sees.
    static LayerMask defaultCast();

    constexpr bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    constexpr LayerMask operator|(LayerMask o) const { return LayerMask(bits | o.bits); }
    constexpr LayerMask operator&(LayerMask o) const { return LayerMask(bits & o.bits); }
    constexpr LayerMask operator~() const { return LayerMask(~bits); }
    constexpr bool operator==(const LayerMask&) const = default;
};

/// In data a mask is a list of layer names (["Default", "Player"]), "Everything",
/// "Nothing", or the raw bit pattern as an int.
template <>
struct FieldTraits<LayerMask> {
    static std::string name() { return "layermask"; }
    static bool decode(const Json& j, LayerMask& v, DecodeContext& ctx);
    static Json encode(const LayerMask& v);
};

} // namespace engine
