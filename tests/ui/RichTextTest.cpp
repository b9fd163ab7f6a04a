/*
 * Checks how tagged text is cut into runs of one size and colour, and how the markup is stripped
 * for plain text. A table of inputs feeds one parameterized test, which parses each with size 14
 * and white as the base and compares the runs in order. Together the rows fix the rule that a tag
 * works only as a complete pair with a valid value, and otherwise stays in the text as written.
 */
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"

using engine::Color;
using engine::RichText;
using engine::TextRun;

namespace {

const Color kBase{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};

struct RichCase {
    const char* name;
    const char* input;
    std::vector<TextRun> runs;
};

// GoogleTest prints the parameter of a failing case through this, so the report shows the case
// name.
std::ostream& operator<<(std::ostream& os, const RichCase& c) { return os << c.name; }

class RichTextParse : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextParse, SplitsIntoRuns) {
    const auto& c = GetParam();
    const auto runs = RichText::parse(c.input, 14, kBase);
    // Stops the test on a mismatch, because the loop below indexes the expected runs by the parsed
    // count.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.input;
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, c.runs[i].text) << c.input << " run " << i;
        EXPECT_EQ(runs[i].size, c.runs[i].size) << c.input << " run " << i;
        EXPECT_EQ(runs[i].color, c.runs[i].color) << c.input << " run " << i;
    }
}

// A closing tag brings back the enclosing value: in "nested", y is 40 and green, z is 40 in the
// base colour again, and w returns to 14. Eight hex digits carry alpha, so 80 becomes 128/255. An
// empty pair yields no run at all, and a size of 99999 is cut to 500.
INSTANTIATE_TEST_SUITE_P(
    Table, RichTextParse,
    ::testing::Values(
        RichCase{"plain", "Score 10", {{"Score 10", 14, kBase}}},
        RichCase{"size", "a<size=30>big</size>b", {{"a", 14, kBase}, {"big", 30, kBase}, {"b", 14, kBase}}},
        RichCase{"color", "<color=#FF0000>red</color>", {{"red", 14, kRed}}},
        RichCase{"color with alpha", "<color=#00FF0080>g</color>", {{"g", 14, Color(0, 1, 0, 128.0f / 255.0f)}}},
        RichCase{"nested",
                 "<size=40>x<color=#00ff00>y</color>z</size>w",
                 {{"x", 40, kBase}, {"y", 40, kGreen}, {"z", 40, kBase}, {"w", 14, kBase}}},
        RichCase{"same tag nested", "<size=20>a<size=30>b</size>c</size>",
                 {{"a", 20, kBase}, {"b", 30, kBase}, {"c", 20, kBase}}},
        RichCase{"bad size value is text", "<size=abc>x</size>", {{"<size=abc>x</size>", 14, kBase}}},
        RichCase{"zero size is text", "<size=0>x</size>", {{"<size=0>x</size>", 14, kBase}}},
        RichCase{"short hex is text", "<color=#F00>x</color>", {{"<color=#F00>x</color>", 14, kBase}}},
        RichCase{"bad hex digit is text", "<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>", 14, kBase}}},
        RichCase{"unclosed tag is text", "<size=20>open", {{"<size=20>open", 14, kBase}}},
        RichCase{"stray end tag is text", "a</color>b", {{"a</color>b", 14, kBase}}},
        RichCase{"unknown tag is text", "<b>bold</b>", {{"<b>bold</b>", 14, kBase}}},
        RichCase{"lone bracket", "1 < 2 > 0", {{"1 < 2 > 0", 14, kBase}}},
        RichCase{"crossed tags keep the inner pair only",
                 "<size=20><color=#FF0000>x</size></color>",
                 {{"<size=20>", 14, kBase}, {"x</size>", 14, kRed}}},
        RichCase{"empty content", "<size=20></size>", {}},
        RichCase{"huge size clamps", "<size=99999>x</size>", {{"x", 500, kBase}}}),
    [](const ::testing::TestParamInfo<RichCase>& i) {
        std::string n = i.param.name;
        // GoogleTest takes only letters, digits and underscores here, so "zero size is text"
        // becomes "zero_size_is_text". Names must still differ after this replacement.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(RichText, PlainDropsOnlyMarkup) {
    EXPECT_EQ(RichText::plain("<size=50>Level</size> <color=#FFFFFF>3</color>"), "Level 3");
    // Without its closing tag the size tag counts as text, so it survives the stripping.
    EXPECT_EQ(RichText::plain("<size=50>Level"), "<size=50>Level");
}

} // namespace
