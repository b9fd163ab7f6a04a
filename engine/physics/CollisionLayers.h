#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace engine {

/// The layer collision matrix: which layers touch which. Every pair collides until the
/// project's content/layers.json says otherwise; the same file names the 32 layers.
class CollisionLayers {
public:
    static bool collides(int a, int b);
    static void setCollides(int a, int b, bool collide);
    /// Layers that layer `a` touches, as a bit set.
    static uint32_t row(int a);
    /// Reads names and matrix from a layers file:
    ///   {"layers": ["Default", "TransparentFX", ...],          index = layer
    ///    "ignore": [["Pickup", "Pickup"], ["Trigger", "*"]]}   pairs that never touch
    /// Returns false (and logs what was wrong) when the file is missing or bad; the
    /// entries that were good still apply.
    static bool load(const std::string& path);
    /// Everything collides again (names are Layers' business: Layers::reset()).
    static void reset();

private:
    static std::array<uint32_t, 32>& rows();
};

} // namespace engine
