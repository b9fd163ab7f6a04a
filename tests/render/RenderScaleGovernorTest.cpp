// The frame-time governor: lowers the 3D view's scale when frames are slow, raises it when
// there is room, within its bounds, and ignores single slow frames.
#include <gtest/gtest.h>

#include "engine/render/RenderScaleGovernor.h"

namespace {

using engine::RenderScaleGovernor;

float run(RenderScaleGovernor& g, int frames, float (*frameTime)(float scale)) {
    for (int i = 0; i < frames; ++i) g.update(frameTime(g.scale()));
    return g.scale();
}

// A fill-bound frame: 6 ms fixed and 24 ms of pixels at full scale (30 ms, 33 fps).
float fillBound(float s) { return 0.006f + 0.024f * s * s; }

TEST(RenderScaleGovernor, SlowFramesLowerTheScaleUntilTheyFit) {
    RenderScaleGovernor g;
    g.configure(0.5f, 1.0f, 1.0f / 60);
    const float settled = run(g, 600, fillBound);
    EXPECT_LT(settled, 0.8f);
    EXPECT_GE(settled, 0.5f);
    EXPECT_LE(fillBound(settled), 1.0f / 60 * 1.1f) << "the frame fits its time";
    EXPECT_GT(fillBound(settled), 1.0f / 60 * 0.6f) << "without throwing away more than it must";
}

TEST(RenderScaleGovernor, StaysWithinItsBounds) {
    struct Case {
        const char* name;
        float (*frame)(float);
        float want;
    };
    const Case cases[] = {
        {"hopeless frames: the least scale", [](float) { return 0.1f; }, 0.6f},
        {"fast frames: the most scale", [](float) { return 0.004f; }, 0.9f},
        {"a frame limiter's pace: probes up to the most", [](float) { return 1.0f / 60; }, 0.9f},
    };
    for (const Case& c : cases) {
        RenderScaleGovernor g;
        g.configure(0.6f, 0.9f, 1.0f / 60);
        run(g, 20, [](float) { return 0.05f; }); // start from a slow spell
        EXPECT_NEAR(run(g, 3000, c.frame), c.want, 1e-4f) << c.name;
    }
}

TEST(RenderScaleGovernor, OneSlowFrameChangesNothing) {
    RenderScaleGovernor g;
    g.configure(0.5f, 1.0f, 1.0f / 60);
    run(g, 100, [](float) { return 0.010f; });
    g.update(0.2f); // a hitch
    g.update(1.5f); // a load: ignored outright
    run(g, 5, [](float) { return 0.010f; });
    EXPECT_EQ(g.scale(), 1.0f);
}

} // namespace
