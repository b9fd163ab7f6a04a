/*
 * Checks the menu's pure calculations with plain numbers, needing neither a world nor a scene.
 * Expected values sit on both sides of each limit, so a comparison that slips by one fails. The
 * frame-rate cases also cover a zero time step and a buffer too short for the text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "menus/services/FPSDisplay.h"
#include "menus/MenuRules.h"

namespace {

struct MemoryCase {
    int systemMB, graphicsMB, width, height;
};

class ScreenTier : public ::testing::TestWithParam<MemoryCase> {};

// One megabyte short on either side is enough to drop to 800x480; more of one memory does not make
// up for the other.
TEST_P(ScreenTier, NeedsBothMemoriesAtTheirThresholds) {
    const auto c = GetParam();
    const auto r = menurules::screenTier(c.systemMB, c.graphicsMB);
    EXPECT_EQ(r.width, c.width);
    EXPECT_EQ(r.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, ScreenTier,
                         ::testing::Values(MemoryCase{2048, 512, 1280, 720}, MemoryCase{2047, 512, 800, 480},
                                           MemoryCase{2048, 511, 800, 480}, MemoryCase{16000, 4096, 1280, 720},
                                           MemoryCase{0, 0, 800, 480}));

TEST(Seasons, OpenWithTheirFirstLevel) {
    const int thresholds[] = {0, 11, 21, 31};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(menurules::seasonThreshold(k), thresholds[k]) << k;
    // Pairs of level and season. Level 10 still belongs to season 0 and 11 opens season 1; 0 and
    // 99 fall outside the 40 levels and land in the first and last season.
    const int levels[][2] = {{1, 0}, {10, 0}, {11, 1}, {20, 1}, {21, 2}, {31, 3}, {40, 3}, {0, 0}, {99, 3}};
    for (auto [level, season] : levels) EXPECT_EQ(menurules::seasonOf(level), season) << level;
}

TEST(FrameRateLine, ReadsMillisecondsWithOneDecimalAndAWholeRate) {
    char buffer[64];
    EXPECT_EQ(FPSDisplay::text(1.0f / 60.0f, buffer, sizeof buffer), "16.7 ms (60 fps)");
    EXPECT_EQ(FPSDisplay::text(0.1f, buffer, sizeof buffer), "100.0 ms (10 fps)");
    EXPECT_EQ(FPSDisplay::text(0.0f, buffer, sizeof buffer), "0.0 ms (inf fps)");
    // Six bytes hold five characters and the terminator, hence the trailing space.
    char tiny[6];
    EXPECT_EQ(FPSDisplay::text(1.0f / 60.0f, tiny, sizeof tiny), "16.7 ") << "cut to the buffer, never past it";
}

TEST(FrameRateLine, FontAndRectangleFollowTheScreenHeightInWholePixels) {
    // Height, font size, rectangle height. The font is a tenth of the height and the rectangle two
    // hundredths, rounded down: 1080 gives 108 and 21.6, so 21.
    const int cases[][3] = {{720, 72, 14}, {1080, 108, 21}, {480, 48, 9}, {0, 0, 0}};
    for (auto [h, font, rect] : cases) {
        const auto s = FPSDisplay::styleFor(h);
        EXPECT_EQ(s.fontSize, font) << h;
        EXPECT_EQ(s.rectHeight, rect) << h;
    }
}

} // namespace
