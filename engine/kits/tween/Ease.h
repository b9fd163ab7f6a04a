#pragma once

namespace engine {

/// Easing curves of tweens: progress 0..1 in, eased 0..1 out.
enum class Ease { Linear, OutQuad, InQuad, InOutQuad, InOutSine, OutSine, OutCubic };

float applyEase(Ease ease, float t);

} // namespace engine
