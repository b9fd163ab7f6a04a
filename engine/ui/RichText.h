#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// A stretch of text with one size and colour.
struct TextRun {
    std::string text;
    int size = 0;                 ///< font size of the run (the text's own size outside tags)
    Color color;
    bool operator==(const TextRun&) const = default;
};

/// Rich text: <size=N>...</size> and <color=#RRGGBB>...</color> (or #RRGGBBAA), nested.
/// A tag is markup only when it parses and is closed by its matching end tag in the right
/// nesting order; anything else (a bad value, an unclosed or stray tag) stays in the text
/// as written. Sizes are clamped to 1..500.
class RichText {
public:
    static std::vector<TextRun> parse(std::string_view text, int baseSize, Color baseColor);
    /// The text without its markup.
    static std::string plain(std::string_view text);
    /// "#RRGGBB" or "#RRGGBBAA".
    static std::optional<Color> parseColor(std::string_view hex);
};

} // namespace engine
