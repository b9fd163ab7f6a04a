#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Font;

/// Where text sits in its rectangle: vertical -1 lower, 0 middle, 1 upper; horizontal -1
/// left, 0 center, 1 right. Parsed from "upper-left" ... "lower-right" (also "UpperLeft"
/// style); anything else is upper-left.
struct TextAlignment {
    int vertical = 1;
    int horizontal = -1;
    static TextAlignment parse(std::string_view name);
    bool operator==(const TextAlignment&) const = default;
};

/// One glyph placed on the screen: the pen position on the baseline (pixels, y up).
struct LaidGlyph {
    uint32_t codepoint = 0;
    Vec2 pen{0, 0};
    int pixelSize = 0;
    Color color;
};

/// Rich text broken into lines and placed in a rectangle. Lines break at '\n' and, when
/// wrapping, at the last space before the rectangle's width (a word longer than the width
/// breaks between letters). Each line is as tall as its largest size.
struct TextLayout {
    std::vector<LaidGlyph> glyphs;      ///< spaces are not listed
    std::vector<float> lineWidths;      ///< pixels
    std::vector<float> lineBaselines;   ///< y of each line's baseline
    Vec2 extent{0, 0};                  ///< width of the widest line, total height

    /// `fontSize` and the tags' sizes are in canvas units; `scale` turns them into pixels.
    static TextLayout build(const Font& font, std::string_view richText, int fontSize, Color color, float scale,
                            const ScreenRect& rect, TextAlignment alignment, bool wrap);
};

/// Decodes UTF-8; a bad byte becomes '?'.
std::vector<uint32_t> decodeUtf8(std::string_view text);

} // namespace engine
