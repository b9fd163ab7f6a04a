/*
 * Checks how the UI turns a screen size and a rectangle's anchors into pixels. Two value tables
 * feed the static functions for the canvas scale and for one rectangle in its parent, with no
 * world involved. The tree tests then build canvases and nested rectangles in a world and read the
 * resolved corners back through screenRect, which has to combine scale, parents and safe area.
 * Screen size and safe area sources are set through static calls on Canvas, so they outlive a
 * test's objects and are put back by hand. Y grows upwards, so a rectangle's max corner is its top
 * right.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Register.h"
#include "engine/ui/UiRect.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

struct ScaleCase {
    Vec2 screen;
    // At 0 the width ratio alone sets the scale, at 1 the height ratio alone.
    float match;
    float expected;
};

std::ostream& operator<<(std::ostream& os, const ScaleCase& c) {
    return os << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

class CanvasScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScale, BlendsWidthAndHeightRatios) {
    const auto& c = GetParam();
    EXPECT_NEAR(Canvas::scaleFactor(c.screen, Vec2(1280, 720), c.match), c.expected, 1e-4f);
}

// Between the ends the ratios blend in the logarithm: 2560x720 has ratios 2 and 1, and half way
// gives 2^0.5 = 1.41421, not the average 1.5. The last two rows leave the blend, which would give
// 0.9375 for 900x900: they expect the width ratio over 0.9, here 0.703125 / 0.9 = 0.78125.
INSTANTIATE_TEST_SUITE_P(Table, CanvasScale,
                         ::testing::Values(ScaleCase{{1280, 720}, 0.5f, 1.0f},      // the reference itself
                                           ScaleCase{{2560, 1440}, 0.5f, 2.0f},     // same shape, twice the pixels
                                           ScaleCase{{2560, 720}, 0.0f, 2.0f},      // match width
                                           ScaleCase{{2560, 720}, 1.0f, 1.0f},      // match height
                                           ScaleCase{{2560, 720}, 0.5f, 1.41421f},  // log blend
                                           ScaleCase{{0, 0}, 0.5f, 1.0f},           // no screen yet
                                           ScaleCase{{640, 360}, 2.0f, 0.5f},       // match clamps to 1
                                           ScaleCase{{800, 480}, 0.5f, 0.64550f},   // the small tier: the blend
                                           ScaleCase{{900, 900}, 0.5f, 0.78125f},   // square: 90 % of the width
                                           ScaleCase{{640, 960}, 0.5f, 0.55556f})); // tall: the same

struct RectCase {
    const char* name;
    // Anchors and pivot are fractions, position and size are lengths. The size is added to the
    // span between the anchors: it is the whole size where the anchors coincide, and a negative
    // one leaves margins where they stretch.
    Vec2 anchorMin, anchorMax, pivot, position, size;
    ScreenRect expected; // inside a parent of (0,0)-(200,100)
};

std::ostream& operator<<(std::ostream& os, const RectCase& c) { return os << c.name; }

class RectLayout : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectLayout, PlacesInParent) {
    const auto& c = GetParam();
    const ScreenRect r = UiRect::layout(ScreenRect{{0, 0}, {200, 100}}, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
    EXPECT_NEAR(r.min.x, c.expected.min.x, 1e-4f) << c.name;
    EXPECT_NEAR(r.min.y, c.expected.min.y, 1e-4f) << c.name;
    EXPECT_NEAR(r.max.x, c.expected.max.x, 1e-4f) << c.name;
    EXPECT_NEAR(r.max.y, c.expected.max.y, 1e-4f) << c.name;
}

// The last row worked through in x: the anchors span 50 to 150 of the 200, a size of 0 keeps that
// width of 100, and pivot 0 puts the left edge at 50 + 10 = 60, so the right one is at 160.
INSTANTIATE_TEST_SUITE_P(
    Table, RectLayout,
    ::testing::Values(
        RectCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 10}, {{90, 45}, {110, 55}}},
        RectCase{"centred moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -5}, {20, 10}, {{100, 40}, {120, 50}}},
        RectCase{"top right corner, pivot top right", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {20, 10}, {{175, 85}, {195, 95}}},
        RectCase{"bottom left, pivot bottom left", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {20, 10}, {{0, 0}, {20, 10}}},
        RectCase{"stretched full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {{0, 0}, {200, 100}}},
        RectCase{"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {{10, 5}, {190, 95}}},
        RectCase{"stretched width, fixed height at top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {{0, 70}, {200, 100}}},
        RectCase{"half width band, pivot left", {0.25f, 0}, {0.75f, 1}, {0, 0.5f}, {10, 0}, {0, 0}, {{60, 0}, {160, 100}}}),
    [](const ::testing::TestParamInfo<RectCase>& i) {
        // gtest takes only letters, digits and underscores in a case's name and wants each one
        // unique, so a new row must still differ from the others after this replacement.
        std::string n = i.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

class CanvasTree : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        registerUiComponents();
    }
    void TearDown() override {
        // The size is static state; without this the last size a test set would reach the next
        // one.
        Canvas::setScreenSize(Vec2(1280, 720));
        WorldFixture::TearDown();
    }
    SceneObject& rect(SceneObject& parent, const char* name, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 size) {
        SceneObject& o = world->createObject(name, &parent);
        auto& r = o.addComponent<UiRect>();
        r.anchorMin = aMin;
        r.anchorMax = aMax;
        r.pivot = pivot;
        r.anchoredPosition = pos;
        r.sizeDelta = size;
        return o;
    }
};

// A pause button in the top-right corner and a bar across the bottom of a panel: the corner
// button keeps its margin and scales with the screen, the bar follows its stretched parent.
TEST_F(CanvasTree, NestedRectsFollowScreenSize) {
    SceneObject& canvas = world->createObject("Canvas");
    canvas.addComponent<Canvas>();
    SceneObject& pause = rect(canvas, "Pause", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 50});
    SceneObject& panel = rect(canvas, "Panel", {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    SceneObject& bar = rect(panel, "Bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-40, 20});

    struct Expect {
        Vec2 screen;
        ScreenRect pause, bar;
    };
    // First row: the button's top right is 20 in from (1280, 720), and 100 x 50 below and left of
    // that gives (1160, 650). The bar is 1280 - 40 = 1240 wide and centred, so it runs from 20 to
    // 1260.
    const Expect cases[] = {
        {{1280, 720}, {{1160, 650}, {1260, 700}}, {{20, 10}, {1260, 30}}},
        {{2560, 1440}, {{2320, 1300}, {2520, 1400}}, {{40, 20}, {2520, 60}}},
        // a wide phone: scale = sqrt(2400/1280 * 1080/720)
        {{2400, 1080}, {{2400 - 20 * 1.677051f - 100 * 1.677051f, 1080 - 70 * 1.677051f}, {2400 - 20 * 1.677051f, 1080 - 20 * 1.677051f}},
         {{20 * 1.677051f, 10 * 1.677051f}, {2400 - 20 * 1.677051f, 30 * 1.677051f}}},
    };
    for (const auto& c : cases) {
        // The tree is built once and only the screen changes, so a rectangle cached from the
        // previous size would fail here.
        Canvas::setScreenSize(c.screen);
        const ScreenRect p = pause.component<UiRect>()->screenRect();
        const ScreenRect b = bar.component<UiRect>()->screenRect();
        EXPECT_NEAR(p.min.x, c.pause.min.x, 0.01f) << c.screen.x;
        EXPECT_NEAR(p.min.y, c.pause.min.y, 0.01f) << c.screen.x;
        EXPECT_NEAR(p.max.x, c.pause.max.x, 0.01f) << c.screen.x;
        EXPECT_NEAR(p.max.y, c.pause.max.y, 0.01f) << c.screen.x;
        EXPECT_NEAR(b.min.x, c.bar.min.x, 0.01f) << c.screen.x;
        EXPECT_NEAR(b.min.y, c.bar.min.y, 0.01f) << c.screen.x;
        EXPECT_NEAR(b.max.x, c.bar.max.x, 0.01f) << c.screen.x;
        EXPECT_NEAR(b.max.y, c.bar.max.y, 0.01f) << c.screen.x;
    }
}

} // namespace

// A banner strip at the top and a notch at the left: the content lays out inside both, the
// largest claim at each edge wins, a nonsense claim cannot fold the layout, and a canvas
// that opts out keeps the whole screen.
TEST_F(CanvasTree, ContentLaysOutInsideTheSafeArea) {
    Canvas::setScreenSize({1280, 720});
    SceneObject& canvas = world->createObject("Canvas");
    auto& c = canvas.addComponent<Canvas>();
    SceneObject& pause = rect(canvas, "Pause", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 50});
    // The first inset is the top and the third the left. The top claims of 50 and 30 are not added
    // up: 50 wins, and the button ends at 720 - 50 - 20 = 650.
    Canvas::setSafeAreaSource("banner", [](Vec2) { return Canvas::Insets{50, 0, 0, 0}; });
    Canvas::setSafeAreaSource("notch", [](Vec2) { return Canvas::Insets{30, 0, 80, 0}; });
    EXPECT_NEAR(pause.component<UiRect>()->screenRect().max.y, 720 - 50 - 20, 0.01f);
    const ScreenRect inside = c.contentRect({1280, 720});
    EXPECT_EQ(inside.min, Vec2(80, 0));
    EXPECT_EQ(inside.max, Vec2(1280, 670));

    // NaN claims nothing, so the banner's 50 still sets the top at 670, and 5000 from the left is
    // held to 1280 / 2 = 640.
    Canvas::setSafeAreaSource("notch", [](Vec2) { return Canvas::Insets{NAN, -5, 5000, 0}; });
    const ScreenRect clamped = c.contentRect({1280, 720});
    EXPECT_EQ(clamped.min, Vec2(640, 0)); // at most half the screen
    EXPECT_EQ(clamped.max.y, 670.0f);

    c.safeArea = false;
    EXPECT_NEAR(pause.component<UiRect>()->screenRect().max.y, 700, 0.01f);
    // An empty function withdraws a source's claim. Turning safeArea back on afterwards makes the
    // last check prove that the claims are gone, not merely ignored by this canvas.
    Canvas::setSafeAreaSource("banner", {});
    Canvas::setSafeAreaSource("notch", {});
    c.safeArea = true;
    EXPECT_EQ(c.contentRect({1280, 720}).max, Vec2(1280, 720));
}
