/*
 * Loads a TrueType file, answers metrics at a pixel size, and bakes one glyph atlas per size on
 * first use. load() keeps the file bytes in data_, which both the stb font info and later atlas
 * packing read, so they must stay unchanged for the font's life. A Font with no bytes is the
 * placeholder: each metric then comes from fixed shares of the pixel size, and info_ is not
 * touched.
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

struct Font::Info {
    stbtt_fontinfo font{};
    int ascent = 0, descent = 0, lineGap = 0;
};

Font::Font() = default;
// Defined here because unique_ptr needs the complete Info type to delete it.
Font::~Font() = default;

std::shared_ptr<Font> Font::load(const std::string& file, std::string& error) {
    std::string bytes;
    if (!FileReader::readAll(file, bytes, error)) {
        error = "font " + error;
        return nullptr;
    }
    auto f = std::make_shared<Font>();
    f->data_.assign(bytes.begin(), bytes.end());
    f->info_ = std::make_unique<Info>();
    // An empty file is refused before stb can read from it.
    const int offset = f->data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(f->data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f->info_->font, f->data_.data(), offset)) {
        error = "font " + file + " is not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&f->info_->font, &f->info_->ascent, &f->info_->descent, &f->info_->lineGap);
    return f;
}

std::shared_ptr<Font> Font::placeholder() { return std::make_shared<Font>(); }

std::shared_ptr<Font> Font::standard() {
    static std::shared_ptr<Font> font;
    static std::string loadedFrom;
    const std::string path = (AssetCache::contentRoot() / "fonts" / "DejaVuSans.ttf").string();
    // A changed content root loads again; the placeholder is kept too, so a missing font is not
    // logged again while the path stays the same.
    if (font && loadedFrom == path) return font;
    std::string error;
    font = load(path, error);
    if (!font) {
        Log::write("UiText: " + error + "; text is drawn as boxes");
        font = placeholder();
    }
    loadedFrom = path;
    return font;
}

float Font::ascent(float px) const {
    if (isPlaceholder()) return px * 0.8f;
    return float(info_->ascent) * stbtt_ScaleForPixelHeight(&info_->font, px);
}

float Font::descent(float px) const {
    if (isPlaceholder()) return -px * 0.2f;
    return float(info_->descent) * stbtt_ScaleForPixelHeight(&info_->font, px);
}

float Font::lineHeight(float px) const {
    if (isPlaceholder()) return px * 1.15f;
    // descent is negative, so subtracting adds its size. With ascent 1900, descent -500 and gap 0,
    // 24 px scales by 0.01 and gives 24.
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
    // Characters outside the baked range show as a question mark.
    if (cp < kFirst || cp > kLast) cp = '?';
    const size_t i = cp - kFirst;
    return i < glyphs.size() ? &glyphs[i] : nullptr;
}

Font::Atlas& Font::atlas(int pixelSize) {
    // Clamped before the lookup, so 200 and 300 share one atlas.
    pixelSize = std::clamp(pixelSize, 4, 200);
    if (auto it = atlases_.find(pixelSize); it != atlases_.end()) return it->second;
    // std::map never moves its entries, so references handed out stay valid when other sizes are
    // baked.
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
            // A space keeps its advance but has an empty quad.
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
    std::vector<stbtt_packedchar> packed(static_cast<size_t>(count));
    // At 32 px the 224 glyphs need about 298,000 texels, more than 512 x 512, so side starts at
    // 1024; a failed attempt retries at 2048.
    for (int attempt = 0; attempt < 2; ++attempt, side *= 2) {
        a.width = a.height = side;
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
        g.x0 = p.xoff;
        g.x1 = p.xoff2;
        // An stb box from yoff -12 to yoff2 3 becomes y0 -3 and y1 12.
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
