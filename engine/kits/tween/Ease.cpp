/*
 * Maps linear progress to eased progress with one closed-form curve per Ease value, after clamping
 * the input to 0..1.
 */
#include "engine/kits/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine {

float applyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float pi = 3.14159265358979323846f;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InQuad: return t * t;
    // The halves mirror each other: 0.25 gives 0.125 and 0.75 gives 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InOutSine: return 0.5f * (1 - std::cos(pi * t));
    case Ease::OutSine: return std::sin(0.5f * pi * t);
    case Ease::OutCubic: return 1 - (1 - t) * (1 - t) * (1 - t);
    }
    return t;
}

} // namespace engine
