// How the UI's quads go into draws: as few runs as the picture allows, never reordering two
// quads that overlap.
#include <gtest/gtest.h>

#include "engine/ui/UiBatcher.h"

namespace {

using engine::Color;
using engine::UiBatcher;
using engine::Vec2;

// Two opposite corners in pixels. In the table 7 and 8 stand for fonts and 9 for an icon.
struct Q {
    float x0, y0, x1, y1;
    uint32_t texture; // 0: plain
};

TEST(UiBatcher, RunsAreAsFewAsTheOverlapsAllow) {
    struct Case {
        const char* name;
        std::vector<Q> quads;
        size_t runs;
    };
    // In the first case the second panel touches no earlier text, so it may join the first panel's
    // run, and its text then joins the other text: 2 runs. In the third each quad covers part of
    // the one before, so the last may not go back to the first run although they share texture 7.
    const Case cases[] = {
        {"panels under an atlas's text, side by side: the panels' run and the text's", {{0, 0, 100, 50, 0}, {10, 10, 20, 20, 7}, {0, 60, 100, 110, 0}, {10, 70, 20, 80, 7}}, 2},
        {"two fonts side by side, alternating: one run each", {{0, 0, 10, 10, 7}, {20, 0, 30, 10, 8}, {40, 0, 50, 10, 7}, {60, 0, 70, 10, 8}}, 2},
        {"an icon over text, then text over the icon: kept in order", {{0, 0, 50, 50, 7}, {10, 10, 40, 40, 9}, {20, 20, 30, 30, 7}}, 3},
        {"a plain quad over text is drawn after it", {{0, 0, 50, 50, 7}, {10, 10, 40, 40, 0}, {60, 0, 70, 10, 7}}, 2},
        {"only plain quads: one run", {{0, 0, 10, 10, 0}, {5, 5, 15, 15, 0}}, 1},
    };
    for (const Case& c : cases) {
        UiBatcher b;
        b.begin(1280, 720);
        for (const Q& q : c.quads) b.quad(Vec2(q.x0, q.y0), Vec2(q.x1, q.y1), Vec2(0), Vec2(1), Color(1, 1, 1, 1), q.texture, q.texture == 7 || q.texture == 8);
        EXPECT_EQ(b.runCount(), c.runs) << c.name;
        ASSERT_EQ(b.quadCount(), c.quads.size()) << c.name;
        // Quads are read back in the order they were added, even where runs interleave. Plain ones
        // are not compared.
        for (size_t i = 0; i < c.quads.size(); ++i) {
            if (c.quads[i].texture) {
                EXPECT_EQ(b.quadAt(i).texture, c.quads[i].texture) << c.name << ", quad " << i;
            }
        }
    }
}

TEST(UiBatcher, TextOfEverySizeIsOneRunAndAnIconOverItKeepsItsPlace) {
    UiBatcher b;
    const std::vector<uint8_t> small(64 * 64, 255), big(256 * 256, 255), odd(48 * 48, 255);
    // Layers are numbered in the order they are added, so the small atlas has to come first to get
    // 1.
    const int s = b.glyphLayer(small.data(), 64), l = b.glyphLayer(big.data(), 256);
    EXPECT_EQ(b.glyphLayer(odd.data(), 48), -1) << "not a power of two";
    ASSERT_EQ(s, 1) << "layer 0 is the white one plain quads read";
    ASSERT_EQ(l, 2);
    b.begin(1280, 720);
    const Color white(1, 1, 1, 1);
    b.quad(Vec2(0, 0), Vec2(400, 100), Vec2(0), Vec2(1), white, 0);          // a panel
    b.glyph(Vec2(10, 10), Vec2(20, 20), Vec2(0), Vec2(0.5f), white, s);     // a small label
    b.quad(Vec2(30, 10), Vec2(60, 40), Vec2(0), Vec2(1), white, 9);         // an icon beside it
    b.glyph(Vec2(100, 10), Vec2(140, 60), Vec2(0), Vec2(0.5f), white, l);   // a big title
    EXPECT_EQ(b.runCount(), 2u) << "the panel, the label and the title in one run, beside the icon they do not touch";
    // The digit uses the same layer as the label, but it lies within the icon's 30 to 60 by 10 to
    // 40. Joining the first run would draw it beneath the icon, so it opens a third.
    b.glyph(Vec2(35, 15), Vec2(45, 25), Vec2(0), Vec2(0.5f), white, s);     // a badge's digit on the icon
    EXPECT_EQ(b.runCount(), 3u) << "text on the icon is drawn after it";
}

} // namespace
