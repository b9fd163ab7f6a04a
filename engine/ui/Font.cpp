/*
 * Loads TrueType fonts, checks their bytes before stb_truetype reads them, and supplies text
 * metrics and glyph atlases. Loading runs the check first, then keeps the bytes for as long as the
 * font lives, because stb reads from them for every metric and bake. A font without bytes is the
 * placeholder, and each metric and the atlas baking branch on that before touching the stb data.
 * Atlases are baked on first request and kept by pixel size.
 */
#include "engine/ui/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/AssetCache.h"
#include "engine/core/FileReader.h"
#include "engine/core/Log.h"

namespace engine {

// Vertical metrics are in the font's own units and are scaled to pixels at each query.
struct Font::Info {
    stbtt_fontinfo font{};
    int ascent = 0, descent = 0, lineGap = 0;
};

// Constructor and destructor are defined here, where Info is complete, because the unique_ptr must
// be able to delete it.
Font::Font() = default;
Font::~Font() = default;

std::shared_ptr<Font> Font::load(const std::string& file, std::string& error) {
    std::string bytes;
    if (!FileReader::readAll(file, bytes, error)) {
        error = "font " + error;
        return nullptr;
    }
    std::string why;
    if (!check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), why)) {
        error = "font " + file + " " + why;
        return nullptr;
    }
    auto f = std::make_shared<Font>();
    // The bytes must be in their final place before stbtt_InitFont, which stores a pointer to
    // them. Changing data_ later would leave that pointer dangling.
    f->data_.assign(bytes.begin(), bytes.end());
    f->info_ = std::make_unique<Info>();
    const int offset = f->data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(f->data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f->info_->font, f->data_.data(), offset)) {
        error = "font " + file + " is not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&f->info_->font, &f->info_->ascent, &f->info_->descent, &f->info_->lineGap);
    return f;
}

namespace {
// Font files are big-endian. Building the value from bytes gives the same result on any host and
// needs no alignment.
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
} // namespace

// Goes from the header to the directory, then to each table, so that every read lies within a
// range already compared with the size.
bool Font::check(const uint8_t* bytes, size_t size, std::string& why) {
    if (size == 0) {
        why = "is empty";
        return false;
    }
    const uint32_t version = size >= 4 ? be32(bytes) : 0;
    if (size < 12 || (version != 0x00010000 && version != 0x74727565 /* true */ && version != 0x4F54544F /* OTTO */)) {
        why = "is not a TrueType font";
        return false;
    }
    const size_t tables = be16(bytes + 4);
    // The header takes 12 bytes and each directory entry 16, so 10 tables need at least 172 bytes.
    if (tables == 0 || 12 + 16 * tables > size) {
        why = "is cut short: its table directory does not fit in " + std::to_string(size) + " bytes";
        return false;
    }
    bool head = false, cmap = false, hhea = false, hmtx = false, maxp = false, glyf = false, loca = false, cff = false;
    for (size_t i = 0; i < tables; ++i) {
        const uint8_t* e = bytes + 12 + 16 * i;
        const std::string tag(reinterpret_cast<const char*>(e), 4);
        // Held in 64 bits so that the sum of two 32-bit values cannot wrap round and pass the size
        // test.
        const uint64_t offset = be32(e + 8), length = be32(e + 12);
        if (offset + length > size) {
            why = "is cut short: table " + tag + " ends at byte " + std::to_string(offset + length) + " of " + std::to_string(size);
            return false;
        }
        // The checksum is the sum of the table's 32-bit words, zero-padded; head's own
        // checkSumAdjustment (bytes 8..11) counts as zero.
        uint32_t sum = 0;
        // A table of 5 bytes adds two words, the second being its last byte followed by three
        // zeros. The sum wraps at 32 bits, as the format's checksum does.
        for (uint64_t at = 0; at < length; at += 4) {
            uint8_t word[4] = {0, 0, 0, 0};
            for (uint64_t k = 0; k < 4 && at + k < length; ++k) word[k] = bytes[offset + at + k];
            if (tag == "head" && at == 8) continue;
            sum += be32(word);
        }
        if (sum != be32(e + 4)) {
            why = "is damaged: table " + tag + " does not match its checksum";
            return false;
        }
        // A table shorter than its minimum length counts as missing, and the test after the loop
        // then refuses the font.
        head |= tag == "head" && length >= 54;
        cmap |= tag == "cmap";
        hhea |= tag == "hhea" && length >= 36;
        hmtx |= tag == "hmtx";
        maxp |= tag == "maxp" && length >= 6;
        glyf |= tag == "glyf";
        loca |= tag == "loca";
        // Tags are four bytes long, so the space belongs to the name.
        cff |= tag == "CFF ";
    }
    if (!head || !cmap || !hhea || !hmtx || !maxp || !(cff || (glyf && loca))) {
        why = "is not a whole font: a table it needs (head, cmap, hhea, hmtx, maxp, glyf and loca) is missing";
        return false;
    }
    return true;
}

// A default-made font has no bytes, and that alone makes it a placeholder.
std::shared_ptr<Font> Font::placeholder() { return std::make_shared<Font>(); }

std::shared_ptr<Font> Font::standard() {
    static std::shared_ptr<Font> font;
    static std::string loadedFrom;
    const std::string path = (AssetCache::contentRoot() / "fonts" / "DejaVuSans.ttf").string();
    // The cache holds for one path, so a changed content root loads again. A placeholder is cached
    // too, so a missing file is tried and logged once, not for each text.
    if (font && loadedFrom == path) return font;
    std::string error;
    font = AssetCache::reallyInside(path, "fonts/DejaVuSans.ttf", error) ? load(path, error) : nullptr;
    if (!font) {
        Log::write("UiText: " + error + "; text is drawn as boxes");
        font = placeholder();
    }
    loadedFrom = path;
    return font;
}

float Font::ascent(float px) const {
    if (isPlaceholder()) return px * 0.8f;
    // The scale maps ascent minus descent to px, so the two together span px pixels, as the
    // placeholder's 0.8 and 0.2 do.
    return float(info_->ascent) * stbtt_ScaleForPixelHeight(&info_->font, px);
}

float Font::descent(float px) const {
    if (isPlaceholder()) return -px * 0.2f;
    return float(info_->descent) * stbtt_ScaleForPixelHeight(&info_->font, px);
}

float Font::lineHeight(float px) const {
    if (isPlaceholder()) return px * 1.15f;
    // Descent is negative, so subtracting it adds. With ascent 1900, descent -500 and gap 200, a
    // px of 24 gives 2600 * 24 / 2400 = 26.
    return float(info_->ascent - info_->descent + info_->lineGap) * stbtt_ScaleForPixelHeight(&info_->font, px);
}

float Font::advance(uint32_t cp, float px) const {
    if (isPlaceholder()) return px * 0.6f;
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info_->font, int(cp), &adv, &lsb);
    return float(adv) * stbtt_ScaleForPixelHeight(&info_->font, px);
}

float Font::kerning(uint32_t a, uint32_t b, float px) const {
    if (isPlaceholder()) return 0;
    return float(stbtt_GetCodepointKernAdvance(&info_->font, int(a), int(b))) * stbtt_ScaleForPixelHeight(&info_->font, px);
}

const Font::Glyph* Font::Atlas::glyph(uint32_t cp) const {
    // Codepoints outside the baked range show as a question mark, at index 63 - 32 = 31. Null is
    // returned only while the glyph table is too short, as in an atlas not yet filled.
    if (cp < kFirst || cp > kLast) cp = '?';
    const size_t i = cp - kFirst;
    return i < glyphs.size() ? &glyphs[i] : nullptr;
}

Font::Atlas& Font::atlas(int pixelSize) {
    // Clamped before the lookup, so requests for 300 and 200 share one atlas.
    pixelSize = std::clamp(pixelSize, 4, 200);
    if (auto it = atlases_.find(pixelSize); it != atlases_.end()) return it->second;
    // Map nodes do not move, so a reference handed out earlier stays valid when other sizes are
    // added.
    Atlas& a = atlases_[pixelSize];
    a.pixelSize = pixelSize;
    const int count = int(kLast - kFirst + 1);
    a.glyphs.resize(size_t(count));
    if (isPlaceholder()) {
        // One white texel; every glyph is an outline-free box a little smaller than the cell.
        a.width = a.height = 4;
        a.pixels.assign(16, 255);
        const float px = float(pixelSize);
        for (int i = 0; i < count; ++i) {
            Glyph& g = a.glyphs[size_t(i)];
            g.advance = px * 0.6f;
            // A space keeps its advance but has an empty quad, so it takes up room without showing
            // a box.
            if (kFirst + uint32_t(i) == ' ') continue;
            g.x0 = px * 0.08f;
            g.x1 = px * 0.52f;
            g.y0 = 0;
            g.y1 = px * 0.7f;
            g.u0 = g.v0 = 0.25f;
            g.u1 = g.v1 = 0.75f;
        }
        return a;
    }
    // Big enough for Latin-1 at this size with padding; grows once if packing fails.
    int side = 128;
    while (side * side < pixelSize * pixelSize * count * 1.3f) side *= 2;
    // At size 32 the estimate is 32 * 32 * 224 * 1.3, about 298,000 texels. A side of 512 holds
    // 262,144, so the loop stops at 1024.
    std::vector<stbtt_packedchar> packed(static_cast<size_t>(count));
    for (int attempt = 0; attempt < 2; ++attempt, side *= 2) {
        a.width = a.height = side;
        // Cleared on each attempt, so nothing from a failed packing stays in the larger bitmap.
        a.pixels.assign(size_t(side) * size_t(side), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, a.pixels.data(), side, side, 0, 1, nullptr)) continue;
        const int ok = stbtt_PackFontRange(&pc, data_.data(), 0, float(pixelSize), int(kFirst), count, packed.data());
        stbtt_PackEnd(&pc);
        if (ok) break;
    }
    for (int i = 0; i < count; ++i) {
        const stbtt_packedchar& p = packed[size_t(i)];
        Glyph& g = a.glyphs[size_t(i)];
        // With yoff -12 and yoff2 3 the quad runs from y0 = -3 to y1 = 12: three pixels below the
        // baseline and twelve above it.
        g.x0 = p.xoff;
        g.x1 = p.xoff2;
        g.y0 = -p.yoff2; // stb's y grows down from the baseline
        g.y1 = -p.yoff;
        g.u0 = float(p.x0) / float(a.width);
        g.u1 = float(p.x1) / float(a.width);
        g.v0 = float(p.y1) / float(a.height); // v at the glyph's bottom
        g.v1 = float(p.y0) / float(a.height);
        g.advance = p.xadvance;
    }
    return a;
}

} // namespace engine
