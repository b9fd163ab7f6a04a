/*
 * Turns rich text into glyphs with pen positions inside a rectangle. build() parses the markup
 * into runs, flattens them into one array of characters with pixel size, colour and advance,
 * breaks that array into index ranges, measures each range and then places it from the top down.
 * The steps depend on that order: breaking needs the advances, and vertical alignment needs the
 * total height of the measured lines. Coordinates are in pixels with y up, so later lines have
 * smaller y.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"

namespace engine {

// Drops everything but letters and lowers their case, so "Upper-Left", "upper_left" and
// "UpperLeft" all become "upperleft" before the prefix is matched. An unknown second half discards
// the vertical part too and gives the default.
TextAlignment TextAlignment::parse(std::string_view name) {
    std::string n;
    for (char c : name)
        if (std::isalpha(static_cast<unsigned char>(c))) n += char(std::tolower(static_cast<unsigned char>(c)));
    TextAlignment a;
    std::string rest;
    if (n.rfind("upper", 0) == 0) { a.vertical = 1; rest = n.substr(5); }
    else if (n.rfind("middle", 0) == 0) { a.vertical = 0; rest = n.substr(6); }
    else if (n.rfind("lower", 0) == 0) { a.vertical = -1; rest = n.substr(5); }
    else return TextAlignment{};
    if (rest == "left") a.horizontal = -1;
    else if (rest == "center" || rest == "centre") a.horizontal = 0;
    else if (rest == "right") a.horizontal = 1;
    else return TextAlignment{};
    return a;
}

std::vector<uint32_t> decodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or
        // an invalid lead.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Only one byte is skipped on an error, so decoding picks up again at the next valid lead
        // byte. A sequence cut off by the end of the text gives one '?' for each byte left.
        if (len == 0 || i + size_t(len) > s.size()) { out.push_back('?'); ++i; continue; }
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((d >> 6) != 2) { ok = false; break; }
            // Each continuation byte adds six bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
            cp = (cp << 6) | (d & 0x3f);
        }
        if (!ok) { out.push_back('?'); ++i; continue; }
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

namespace {
struct Char {
    uint32_t cp;
    int px;
    Color color;
    float advance;
};
struct Line {
    size_t begin, end; // [begin, end) into chars
};
} // namespace

TextLayout TextLayout::build(const Font& font, std::string_view richText, int fontSize, Color color, float scale,
                             const ScreenRect& rect, TextAlignment alignment, bool wrap) {
    TextLayout out;
    // At least 1, so a small scale cannot round a size down to zero pixels.
    const auto toPx = [&](int size) { return std::max(1, int(std::lround(float(size) * scale))); };
    std::vector<Char> chars;
    for (const TextRun& run : RichText::parse(richText, fontSize, color)) {
        const int px = toPx(run.size);
        for (uint32_t cp : decodeUtf8(run.text)) chars.push_back(Char{cp, px, run.color, 0});
    }
    for (size_t i = 0; i < chars.size(); ++i) {
        Char& ch = chars[i];
        ch.advance = ch.cp == '\n' ? 0 : font.advance(ch.cp, float(ch.px));
        // kerning with the next letter of the same size belongs to this letter's advance
        if (i + 1 < chars.size() && chars[i + 1].px == ch.px && ch.cp != '\n')
            ch.advance += font.kerning(ch.cp, chars[i + 1].cp, float(ch.px));
    }

    // Break into lines.
    const float maxWidth = rect.size().x;
    // The space or '\n' a line breaks at belongs to no line; a break between letters drops
    // nothing.
    std::vector<Line> lines;
    size_t lineStart = 0, lastSpace = SIZE_MAX;
    float width = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        const Char& ch = chars[i];
        if (ch.cp == '\n') {
            lines.push_back({lineStart, i});
            lineStart = i + 1;
            lastSpace = SIZE_MAX;
            width = 0;
            continue;
        }
        if (ch.cp == ' ') lastSpace = i;
        // Spaces never cause a break, they may hang over the edge. i > lineStart keeps at least
        // one character on a line, even one wider than the rectangle.
        if (wrap && ch.cp != ' ' && width + ch.advance > maxWidth && i > lineStart) {
            if (lastSpace != SIZE_MAX && lastSpace > lineStart) {
                lines.push_back({lineStart, lastSpace});
                lineStart = lastSpace + 1;
            } else {
                lines.push_back({lineStart, i});
                lineStart = i;
            }
            lastSpace = SIZE_MAX;
            width = 0;
            // The characters after the space move to the new line, so their width is summed again.
            // With width 5 and advances of 1, "ab cdef" breaks at 'e': the first line is "ab", and
            // the new one starts with "cd" and width 2.
            for (size_t k = lineStart; k < i; ++k) width += chars[k].advance;
        }
        width += ch.advance;
    }
    // The last line is added even when empty, so empty text has one line and text ending in '\n'
    // has an empty line after it.
    lines.push_back({lineStart, chars.size()});

    // Measure lines.
    const int basePx = toPx(fontSize);
    struct Metrics { float width, ascent, height; };
    std::vector<Metrics> m;
    float total = 0;
    for (const Line& l : lines) {
        Metrics x{0, 0, 0};
        size_t end = l.end;
        while (end > l.begin && chars[end - 1].cp == ' ') --end; // trailing spaces do not count
        for (size_t k = l.begin; k < end; ++k) x.width += chars[k].advance;
        // An empty line has no characters to take a height from and uses the base size.
        int px = l.begin < l.end ? 0 : basePx;
        for (size_t k = l.begin; k < l.end; ++k) px = std::max(px, chars[k].px);
        x.ascent = font.ascent(float(px));
        x.height = font.lineHeight(float(px));
        total += x.height;
        m.push_back(x);
    }

    // The top edge of the first line. For a rectangle from y 0 to 100 and a total of 40 this is
    // 100 for upper, 70 for middle and 40 for lower.
    float top = alignment.vertical > 0 ? rect.max.y : alignment.vertical < 0 ? rect.min.y + total : rect.center().y + total * 0.5f;
    for (size_t li = 0; li < lines.size(); ++li) {
        const float baseline = top - m[li].ascent;
        const float w = m[li].width;
        float x = alignment.horizontal < 0 ? rect.min.x : alignment.horizontal > 0 ? rect.max.x - w : rect.center().x - w * 0.5f;
        for (size_t k = lines[li].begin; k < lines[li].end; ++k) {
            const Char& ch = chars[k];
            // Spaces and tabs get no glyph but still move the pen below.
            if (ch.cp != ' ' && ch.cp != '\t') out.glyphs.push_back(LaidGlyph{ch.cp, Vec2(x, baseline), ch.px, ch.color});
            x += ch.advance;
        }
        out.lineWidths.push_back(w);
        out.lineBaselines.push_back(baseline);
        out.extent.x = std::max(out.extent.x, w);
        top -= m[li].height;
    }
    out.extent.y = total;
    return out;
}

} // namespace engine
