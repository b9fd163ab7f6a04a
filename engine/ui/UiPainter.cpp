/*
 * Turns a frame's draw items into batcher quads, in list order, so later items land on top. Images
 * become one quad; texts go through a layout cache keyed by component and become one quad per
 * glyph, with the font atlas for their size handed to the batcher on first use. The frame counter
 * ties it together: it marks which cached texts were drawn, and the rest are dropped at the end of
 * paint().
 */
#include "engine/ui/UiPainter.h"

#include <algorithm>

#include "engine/ui/Font.h"
#include "engine/ui/UiBatcher.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

#include "engine/render/Texture.h"
#define FORMSHIFT_UI_HAS_TEXTURE 1

namespace engine {

namespace {
Color times(Color a, Color b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }
} // namespace

UiPainter::UiPainter(std::shared_ptr<Font> font) : font_(std::move(font)) {}
UiPainter::~UiPainter() = default;

// Without upload nothing is stored, so a later uploading paint still adds the atlas. The entry
// starts at -1 and keeps it when the atlas is not square, so the size is not tried again.
int UiPainter::atlasLayer(int pixelSize, UiBatcher& batcher, bool upload) {
    if (!upload) return -1;
    Font::Atlas& atlas = font_->atlas(pixelSize);
    auto [it, added] = atlasLayers_.try_emplace(atlas.pixelSize, -1);
    if (added && atlas.width == atlas.height) it->second = batcher.glyphLayer(atlas.pixels.data(), atlas.width);
    return it->second;
}

const TextLayout& UiPainter::layoutFor(const UiText& t, const UiDrawItem& item) {
    CachedText& c = texts_[&t];
    // Alpha is left out of the comparison and of the layout, and paint() multiplies it in; a
    // fading text therefore keeps its layout.
    const Color rgb(t.color.r, t.color.g, t.color.b, 1);
    // Frame 0 marks an entry just created by the lookup, as paint() raises frame_ to at least 1
    // first.
    if (c.frame == 0 || c.text != t.text || c.fontSize != t.fontSize || c.scale != item.scale || !(c.rect == item.rect) ||
        c.alignment != t.alignment || c.wrap != t.wrap || !(c.color == rgb)) {
        c.text = t.text;
        c.fontSize = t.fontSize;
        c.scale = item.scale;
        c.rect = item.rect;
        c.alignment = t.alignment;
        c.wrap = t.wrap;
        c.color = rgb;
        c.layout = TextLayout::build(*font_, t.text, t.fontSize, rgb, item.scale, item.rect,
                                     TextAlignment::parse(t.alignment), t.wrap);
    }
    c.frame = frame_;
    return c.layout;
}

void UiPainter::paint(const std::vector<UiDrawItem>& items, UiBatcher& batcher, bool uploadTextures) {
    ++frame_;
    for (const UiDrawItem& item : items) {
        const UiGraphic& g = *item.graphic;
        Color tint = g.tint();
        tint.a *= item.alpha;
        if (auto* img = dynamic_cast<const UiImage*>(&g)) {
            const float fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
            Vec2 mx = item.rect.max;
            // The quad and its u range shrink together, so the texture is cut off rather than
            // squeezed: a fill of 0.25 on a 200 pixel wide image draws 50 pixels showing its left
            // quarter.
            mx.x = item.rect.min.x + item.rect.size().x * fill;
            uint32_t tex = 0;
#ifdef FORMSHIFT_UI_HAS_TEXTURE
            if (img->texture && uploadTextures) tex = img->texture->glTexture();
#endif
            batcher.quad(item.rect.min, mx, Vec2(0, 0), Vec2(fill, 1), times(img->color, tint), tex);
        } else if (auto* text = dynamic_cast<const UiText*>(&g)) {
            if (text->text.empty()) continue;
            const TextLayout& layout = layoutFor(*text, item);
            const float alpha = text->color.a * tint.a;
            for (const LaidGlyph& lg : layout.glyphs) {
                Font::Atlas& atlas = font_->atlas(lg.pixelSize);
                const int layer = atlasLayer(lg.pixelSize, batcher, uploadTextures);
                const Font::Glyph* gl = atlas.glyph(lg.codepoint);
                if (!gl) continue;
                // atlases are baked at whole pixel sizes; scale the quad to the exact size
                const float k = float(lg.pixelSize) / float(atlas.pixelSize);
                const Color c(lg.color.r * tint.r, lg.color.g * tint.g, lg.color.b * tint.b, lg.color.a * alpha);
                batcher.glyph(lg.pen + Vec2(gl->x0, gl->y0) * k, lg.pen + Vec2(gl->x1, gl->y1) * k, Vec2(gl->u0, gl->v0),
                              Vec2(gl->u1, gl->v1), c, layer);
            }
        }
    }
    // texts that were not drawn this frame (destroyed, hidden) give their layout back
    std::erase_if(texts_, [&](const auto& kv) { return kv.second.frame != frame_; });
}

} // namespace engine
