/*
 * Checks text from font file to placed glyphs. The layout tests share one real font, build a
 * TextLayout at 20 pixels and compare pens, baselines and line widths with the font's own metrics,
 * so no glyph measurements are written down here. The font tests go through Font::load for the
 * atlas and its error text, and through Font::standard for the fallback to placeholder boxes.
 * Those on the fallback redirect the content root and silence the log, both global, then set them
 * back at the end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

#include "engine/core/AssetCache.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"

using namespace engine;

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    // Runs once per suite, before any fixture object exists, which is why the font is static. The
    // lay helper dereferences it, so no test can lay out text unless this load succeeded.
    static void SetUpTestSuite() {
        std::string error;
        font = Font::load(std::string(FORMSHIFT_CONTENT_DIR) + "/fonts/DejaVuSans.ttf", error);
        ASSERT_TRUE(font) << error;
    }
    static inline std::shared_ptr<Font> font;
    // The corner is away from the origin so that a layout forgetting to add the rectangle's
    // position fails.
    const ScreenRect box{{100, 100}, {500, 300}};

    // A null rectangle means the shared box; the pointer is read only during the call, so a local
    // one will do.
    TextLayout lay(std::string_view text, TextAlignment a = {}, bool wrap = true, const ScreenRect* r = nullptr) {
        return TextLayout::build(*font, text, 20, Color(1, 1, 1, 1), 1.0f, r ? *r : box, a, wrap);
    }
};

struct AlignCase {
    const char* name;
    // Vertical is 1 for upper, 0 for middle, -1 for lower; horizontal is -1 for left, 0 for
    // centre, 1 for right.
    int vertical, horizontal;
};

std::ostream& operator<<(std::ostream& os, const AlignCase& c) { return os << c.name; }

class TextAlign : public TextLayoutTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlign, PlacesTheBlockInItsRectangle) {
    const auto& c = GetParam();
    const TextAlignment parsed = TextAlignment::parse(c.name);
    ASSERT_EQ(parsed, (TextAlignment{c.vertical, c.horizontal}));
    const TextLayout t = lay("Hello", parsed);
    ASSERT_EQ(t.glyphs.size(), 5u);
    const float w = t.lineWidths[0];
    const float left = t.glyphs.front().pen.x;
    const float expectLeft = c.horizontal < 0 ? box.min.x : c.horizontal > 0 ? box.max.x - w : box.center().x - w / 2;
    EXPECT_NEAR(left, expectLeft, 0.01f);
    // The baseline plus the ascent is the top of the line. With a line height of 24 it should lie
    // at 300 for upper, 200 + 12 = 212 for middle and 100 + 24 = 124 for lower.
    const float top = t.lineBaselines[0] + font->ascent(20);
    const float h = font->lineHeight(20);
    const float expectTop = c.vertical > 0 ? box.max.y : c.vertical < 0 ? box.min.y + h : box.center().y + h / 2;
    EXPECT_NEAR(top, expectTop, 0.01f);
}

// The one name written as MiddleRight checks that capitals without a hyphen parse too.
INSTANTIATE_TEST_SUITE_P(Table, TextAlign,
                         ::testing::Values(AlignCase{"upper-left", 1, -1}, AlignCase{"upper-center", 1, 0},
                                           AlignCase{"upper-right", 1, 1}, AlignCase{"middle-left", 0, -1},
                                           AlignCase{"middle-center", 0, 0}, AlignCase{"MiddleRight", 0, 1},
                                           AlignCase{"lower-left", -1, -1}, AlignCase{"lower-center", -1, 0},
                                           AlignCase{"lower-right", -1, 1}));

TEST_F(TextLayoutTest, UnknownAlignmentIsUpperLeft) {
    EXPECT_EQ(TextAlignment::parse("sideways"), (TextAlignment{1, -1}));
    EXPECT_EQ(TextAlignment::parse(""), (TextAlignment{1, -1}));
}

TEST_F(TextLayoutTest, TagsAreNeverDrawnButMalformedOnesAre) {
    auto codepoints = [](const TextLayout& t) {
        std::string s;
        // Narrowing to char is enough because the strings given to it are plain ASCII.
        for (const auto& g : t.glyphs) s += char(g.codepoint);
        return s;
    };
    EXPECT_EQ(codepoints(lay("<size=30>A<color=#FF0000>B</color></size>C")), "ABC");
    // The size is not a number, so the whole tag comes out as text, brackets included.
    EXPECT_EQ(codepoints(lay("<size=x>A")), "<size=x>A");

    // Tags yield no glyphs, so indexes 0, 1 and 2 are A, B and C. B carries both open tags at
    // once, and C shows that closing them restores the size of 20 and the white passed to lay.
    const TextLayout t = lay("<size=30>A<color=#FF0000>B</color></size>C");
    EXPECT_EQ(t.glyphs[0].pixelSize, 30);
    EXPECT_EQ(t.glyphs[1].pixelSize, 30);
    EXPECT_EQ(t.glyphs[2].pixelSize, 20);
    EXPECT_EQ(t.glyphs[1].color, Color(1, 0, 0, 1));
    EXPECT_EQ(t.glyphs[2].color, Color(1, 1, 1, 1));
    // the line is as tall as its biggest letters, and all share one baseline
    EXPECT_NEAR(t.extent.y, font->lineHeight(30), 0.01f);
    EXPECT_EQ(t.glyphs[0].pen.y, t.glyphs[2].pen.y);
}

TEST_F(TextLayoutTest, WrapsAtSpacesWithinTheWidth) {
    const ScreenRect narrow{{0, 0}, {120, 400}};
    const TextLayout t = lay("one two three four five six", {}, true, &narrow);
    ASSERT_GT(t.lineWidths.size(), 1u);
    for (float w : t.lineWidths) EXPECT_LE(w, 120.0f);
    // every line starts at the left edge with a letter (no leading space)
    for (size_t i = 0; i < t.glyphs.size(); ++i) {
        // A baseline differing from the previous glyph's marks the start of a line; testing i == 0
        // first keeps i - 1 in range.
        if (i == 0 || t.glyphs[i].pen.y != t.glyphs[i - 1].pen.y) {
            EXPECT_NEAR(t.glyphs[i].pen.x, 0.0f, 0.01f);
        }
    }
    // The same text with wrapping off stays on one line even though it is wider than the
    // rectangle.
    const TextLayout one = lay("one two three four five six", {}, false, &narrow);
    EXPECT_EQ(one.lineWidths.size(), 1u);
}

TEST_F(TextLayoutTest, LongWordBreaksBetweenLettersAndNewlinesBreak) {
    const ScreenRect narrow{{0, 0}, {40, 400}};
    // There is no space to wrap at, so the break falls inside the word, and all eight letters must
    // survive it.
    const TextLayout t = lay("WWWWWWWW", {}, true, &narrow);
    EXPECT_GT(t.lineWidths.size(), 1u);
    EXPECT_EQ(t.glyphs.size(), 8u);
    // The empty line between the two newlines counts: it has its own entry and pushes b down by a
    // full line height.
    const TextLayout n = lay("a\n\nb");
    ASSERT_EQ(n.lineWidths.size(), 3u);
    EXPECT_NEAR(n.lineBaselines[0] - n.lineBaselines[2], 2 * font->lineHeight(20), 0.01f);
}

TEST(Font, MissingFontFallsBackToVisibleBoxesWithOneLogLine) {
    Log::setEcho(false);
    Log::clear();
    AssetCache::setContentRoot("no-such-content-dir");
    auto f = Font::standard();
    // Asking a second time is what the count below tests: the fallback may log once, not once per
    // call.
    Font::standard();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isPlaceholder());
    EXPECT_GT(f->advance('A', 20), 0);
    const auto* g = f->atlas(20).glyph('A');
    ASSERT_TRUE(g);
    EXPECT_GT(g->x1 - g->x0, 0); // a visible box, not nothing
    EXPECT_EQ(std::count_if(Log::lines().begin(), Log::lines().end(),
                            [](const std::string& l) { return l.find("UiText") != std::string::npos; }),
              1);
    AssetCache::setContentRoot("content");
    Log::setEcho(true);
}

TEST(Font, AtlasHoldsEveryLatin1Glyph) {
    std::string error;
    auto f = Font::load(std::string(FORMSHIFT_CONTENT_DIR) + "/fonts/DejaVuSans.ttf", error);
    ASSERT_TRUE(f) << error;
    auto& a = f->atlas(32);
    int empty = 0;
    // Codes 33 to 126 are the visible ASCII characters; the space at 32 is left out because it has
    // no ink and would count as empty.
    for (uint32_t cp = 33; cp < 127; ++cp) {
        const auto* g = a.glyph(cp);
        ASSERT_TRUE(g);
        if (g->u1 <= g->u0) ++empty;
        EXPECT_GT(g->advance, 0) << cp;
    }
    EXPECT_EQ(empty, 0);
    std::string err2;
    EXPECT_FALSE(Font::load(std::string(FORMSHIFT_CONTENT_DIR) + "/build.json", err2));
    EXPECT_NE(err2.find("not a TrueType font"), std::string::npos);
}

// A damaged font file must never reach the font library (stb_truetype trusts every offset
// in it): each is refused with a line naming the file and what is wrong, and text falls back
// to the boxes.
struct DamagedFont {
    const char* what;
    // What the log line says after the file's path. A text starting with a colon is joined without
    // a space.
    const char* message;
    std::function<void(const std::filesystem::path& file, const std::string& good)> make;
};

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the font is read.
    std::ofstream(file, std::ios::binary) << bytes;
}

class DamagedFonts : public ::testing::TestWithParam<DamagedFont> {
protected:
    static inline int counter = 0; // a folder per case: the game's font is kept by path
};

TEST_P(DamagedFonts, AreRefusedBeforeTheLibraryReadsThem) {
    const DamagedFont& c = GetParam();
    std::ifstream in(std::string(FORMSHIFT_CONTENT_DIR) + "/fonts/DejaVuSans.ttf", std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The process id keeps test runs in parallel apart, the counter keeps the cases of one run
    // apart.
    const auto root = std::filesystem::temp_directory_path() / ("formshift-font-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "fonts");
    const auto file = root / "fonts" / "DejaVuSans.ttf";
    c.make(file, good);
    Log::setEcho(false);
    Log::clear();
    AssetCache::setContentRoot(root);
    auto f = Font::standard();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isPlaceholder()) << c.what;
    // The link's message words the path differently, so for that case alone the text is looked for
    // without the usual prefix.
    EXPECT_TRUE(Log::contains("UiText: font " + file.string() + (c.message[0] == ':' ? "" : " ") + c.message) ||
                (std::string(c.message).find("outside content/") != std::string::npos && Log::contains(c.message)))
        << c.what << ": "
                                                                                  << (Log::lines().empty() ? "" : Log::lines().back());
    AssetCache::setContentRoot("content");
    Log::setEcho(true);
    std::filesystem::remove_all(root);
}

// Forty bytes hold the 12-byte header and one 16-byte table record, and end inside the second.
// Opening a FIFO without a writer blocks and /dev/zero never ends, so those two must be refused
// before any reading, or the test hangs.
INSTANTIATE_TEST_SUITE_P(
    Font, DamagedFonts,
    ::testing::Values(
        DamagedFont{"empty", "is empty", [](auto& f, auto&) { writeBytes(f, ""); }},
        DamagedFont{"garbage", "is not a TrueType font", [](auto& f, auto&) { writeBytes(f, std::string(5000, 'z')); }},
        DamagedFont{"cut in its directory", "is cut short: its table directory", [](auto& f, auto& g) { writeBytes(f, g.substr(0, 40)); }},
        DamagedFont{"cut in its tables", "is cut short: table", [](auto& f, auto& g) { writeBytes(f, g.substr(0, g.size() / 2)); }},
        DamagedFont{"one byte changed", "is damaged: table", [](auto& f, auto& g) {
                        std::string b = g;
                        // One flipped bit leaves the length as it was, so only a look at the
                        // table's contents can find it.
                        b[b.size() / 2] ^= 0x40;
                        writeBytes(f, b);
                    }},
        DamagedFont{"a folder", ": is a folder, not a regular file", [](auto& f, auto&) { std::filesystem::create_directory(f); }},
        DamagedFont{"a FIFO", ": is a FIFO, not a regular file", [](auto& f, auto&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        DamagedFont{"a link out of the content to a device", "DejaVuSans.ttf' is a link to '/dev/zero', outside content/",
                    [](auto& f, auto&) { std::filesystem::create_symlink("/dev/zero", f); }}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

} // namespace
