/*
 * Fades a graphic's alpha linearly over time: fadeTo() stores the start, goal and duration, and
 * onFrame() advances them.
 */
#include "engine/ui/UiGraphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/ui/UiText.h"

namespace engine {

void UiGraphic::describe(ClassBuilder<UiGraphic>& c) {
    c.fields(FIELD(color), FIELD(raycastTarget));
}

void UiGraphic::fadeTo(float alpha, float seconds) {
    if (!std::isfinite(alpha)) return;
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    // Written this way so that NaN also sets the alpha at once.
    if (!(seconds > 0)) {
        color.a = alpha;
        fadeLeft_ = 0;
        return;
    }
    // A fade begun during another starts from the current alpha.
    fadeFrom_ = color.a;
    fadeTo_ = alpha;
    fadeLength_ = seconds;
    fadeLeft_ = seconds;
}

void UiGraphic::onFrame() {
    if (fadeLeft_ <= 0) return;
    fadeLeft_ -= GameTime::frameTime();
    if (fadeLeft_ <= 0) {
        fadeLeft_ = 0;
        color.a = fadeTo_;
        return;
    }
    // With 0.5 of 2 seconds left, t is 0.75.
    const float t = 1.0f - fadeLeft_ / fadeLength_;
    color.a = fadeFrom_ + (fadeTo_ - fadeFrom_) * t;
}

void UiText::describe(ClassBuilder<UiText>& c) {
    c.fields(FIELD(text), FIELD(fontSize), FIELD(alignment), FIELD(wrap));
}

} // namespace engine
