#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// A TrueType font (stb_truetype): metrics at any pixel size, and glyph atlases baked per
/// pixel size on demand (Latin-1, an 8-bit coverage bitmap each). A font that cannot be read
/// becomes the placeholder: fixed-width boxes, so missing text is visible, not silent.
class Font {
public:
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0; ///< quad relative to the pen on the baseline, y up (pixels)
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0; ///< atlas coordinates
        float advance = 0;
    };
    struct Atlas {
        int pixelSize = 0;
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;          ///< coverage, row 0 at the top
        std::vector<Glyph> glyphs;            ///< codepoints kFirst..kLast
        const Glyph* glyph(uint32_t codepoint) const;
    };
    static constexpr uint32_t kFirst = 32, kLast = 255;

    /// Reads a .ttf file; nullptr with `error` set when it cannot be read or parsed.
    static std::shared_ptr<Font> load(const std::string& file, std::string& error);
    /// A font whose glyphs are boxes (what a missing font falls back to).
    static std::shared_ptr<Font> placeholder();
    /// The game's font, content/fonts/DejaVuSans.ttf under the content root; the placeholder
    /// (with one log line) when it is missing.
    static std::shared_ptr<Font> standard();

    bool isPlaceholder() const { return data_.empty(); }
    float ascent(float px) const;
    float descent(float px) const;      ///< negative: below the baseline
    float lineHeight(float px) const;
    float advance(uint32_t codepoint, float px) const;
    float kerning(uint32_t a, uint32_t b, float px) const;
    /// The atlas for this pixel size (clamped to 4..200), baked the first time.
    Atlas& atlas(int pixelSize);
    std::map<int, Atlas>& atlases() { return atlases_; }

    Font();
    ~Font();

private:
    struct Info;
    std::vector<uint8_t> data_;
    std::unique_ptr<Info> info_;
    std::map<int, Atlas> atlases_;
};

} // namespace engine
