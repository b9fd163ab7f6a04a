#pragma once
#include <cstdint>

namespace engine {

/// Seedable random draws shared by the whole game (one main thread).
class Random {
public:
    static void seed(uint64_t seed);
    /// Uniform integer in [minInclusive, maxInclusive]; returns min when max < min.
    static int range(int minInclusive, int maxInclusive);
    /// Uniform float in [min, max].
    static float range(float min, float max);
    /// Uniform index in [0, count - 1]; 0 when count <= 0.
    static int index(int count);
    /// Uniform float in [0, 1].
    static float value();
};

} // namespace engine
