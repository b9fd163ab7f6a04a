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

    /// Reads a .ttf file; nullptr with `error` set when it cannot be read or is damaged
    /// (`check`).
    static std::shared_ptr<Font> load(const std::string& file, std::string& error);
    /// Whether `bytes` hold a whole TrueType/OpenType font, before a font library reads
    /// them (stb_truetype, also inside Dear ImGui, trusts every offset it finds): the table
    /// directory fits, every table lies inside the file and matches its checksum, and the
    /// tables a renderer needs are there. False with `why` ("is empty", "is cut short: table
    /// glyf ends at byte N of M", ...).
    static bool check(const uint8_t* bytes, size_t size, std::string& why);
    /// The file's bytes (empty for the placeholder), for a library that keeps its own copy
    /// of the glyphs.
    const std::vector<uint8_t>& data() const { return data_; }
    /// A font whose glyphs are boxes (what a missing font falls back to).
    static std::shared_ptr<Font> placeholder();
    /// The game's font, content/fonts/DejaVuSans.ttf under the content root; the placeholder
    /// (with one log line naming the file) when it is missing or damaged.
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
