#include "engine/render/RenderScaleGovernor.h"

#include <algorithm>
#include <cmath>

namespace engine {

void RenderScaleGovernor::configure(float minScale, float maxScale, float targetSeconds) {
    max_ = std::clamp(maxScale, 0.25f, 1.0f);
    min_ = std::clamp(minScale, 0.25f, max_);
    target_ = std::max(targetSeconds, 1e-3f);
    scale_ = max_;
    average_ = 0;
    frames_ = 0;
    hold_ = 0;
    holdAfterDrop_ = 120;
}

void RenderScaleGovernor::change(float to) {
    to = std::clamp(to, min_, max_);
    if (std::abs(to - scale_) < 1e-4f) return;
    scale_ = to;
    frames_ = 0;
    average_ = 0;
}

float RenderScaleGovernor::update(float seconds) {
    if (!(seconds > 0) || seconds > 0.25f) return scale_; // a load or a pause says nothing of the drawing
    seconds = std::min(seconds, target_ * 3); // one hitch moves the average a little, not past the line
    average_ = frames_ == 0 ? seconds : average_ * 0.9f + seconds * 0.1f;
    ++frames_;
    if (hold_ > 0) --hold_;
    if (frames_ < kSettleFrames) return scale_;
    if (average_ > target_ * 1.1f && scale_ > min_) {
        // Where the frame should just fit: the rest stays, the pixels' part goes with the
        // square of the scale.
        const float fixed = 1 - kPixelShare;
        const float squared = std::max((target_ * 0.95f / average_ - fixed) / kPixelShare, 0.0f);
        const float ratio = std::clamp(std::sqrt(squared), 0.7f, 0.97f);
        change(scale_ * ratio);
        hold_ = holdAfterDrop_;
        holdAfterDrop_ = std::min(holdAfterDrop_ * 2, 60 * 30);
        return scale_;
    }
    if (hold_ > 0 || scale_ >= max_) return scale_;
    if (average_ < target_ * 0.8f) {
        change(scale_ + kStep);
    } else if (frames_ >= kProbeFrames) {
        change(scale_ + kStep); // held at the limiter's pace: see whether more fits
    }
    return scale_;
}

} // namespace engine
