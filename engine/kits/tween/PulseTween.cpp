/*
 * Drives the local scale along a cosine, relative to the scale captured on activation, and writes
 * that scale back on deactivation.
 */
#include "engine/kits/tween/PulseTween.h"

#include <cmath>

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"

namespace engine {

void PulseTween::describe(ClassBuilder<PulseTween>& c) {
    c.fields(FIELD(scale), FIELD(period), FIELD(useGameTime));
}

void PulseTween::onActivate() {
    base_ = object().localScale();
    phase_ = 0;
}

void PulseTween::onDeactivate() { object().setLocalScale(base_); }

void PulseTween::onFrame() {
    // Written this way round so that a NaN period is rejected too.
    if (!(period > 0)) return;
    phase_ += useGameTime ? GameTime::frameTime() : GameTime::unscaledFrameTime();
    // Wrapping keeps the phase small, so the cosine stays precise.
    phase_ = std::fmod(phase_, double(period));
    // 0 at the start of each pulse, the peak halfway.
    const float k = 0.5f * (1.0f - std::cos(2.0f * math::kPi * float(phase_ / period)));
    object().setLocalScale(base_ * (1.0f + (scale - 1.0f) * k));
}

} // namespace engine
