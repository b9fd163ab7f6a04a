#pragma once

namespace engine {

/// Keeps the frame inside its time by drawing the 3D view at fewer pixels when the frame is
/// slow, and at more again when there is room, as phone games do: between `minScale` and
/// `maxScale` of the screen's width and height (the UI always draws at the full size).
///
/// It looks at a running average of the frame time, not at single frames, so one slow frame
/// (a load, a hitch) changes nothing. Over the target by a tenth, it drops the scale at once to
/// where the frame should fit (most of a frame on a fill-bound device scales with the pixel
/// count: kPixelShare of it), and holds off raising it again for a while, longer each time
/// (so it does not see-saw). Under 80 % of the target it raises the scale a step at a time.
/// Held to the target by a frame limiter, it cannot see its headroom, so it tries a step up
/// now and then and comes back down if that was too much.
class RenderScaleGovernor {
public:
    static constexpr float kPixelShare = 0.7f;   ///< of a frame's time that scales with its pixels
    static constexpr int kSettleFrames = 20;     ///< frames of average after a change before the next
    static constexpr float kStep = 0.05f;        ///< a raise
    static constexpr int kProbeFrames = 240;     ///< frames held at the limiter's pace before trying a raise

    /// Starts at `maxScale`.
    void configure(float minScale, float maxScale, float targetSeconds);
    /// One frame took `seconds` (from the start of the last to the start of this); returns
    /// the scale to draw the next at.
    float update(float seconds);
    float scale() const { return scale_; }

private:
    void change(float to);
    float min_ = 0.6f, max_ = 1, target_ = 1.0f / 60;
    float scale_ = 1;
    float average_ = 0;
    int frames_ = 0;       ///< since the last change
    int hold_ = 0;         ///< frames before a raise may come
    int holdAfterDrop_ = 120;
};

} // namespace engine
