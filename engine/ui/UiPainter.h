#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/TextLayout.h"
#include "engine/ui/UiSystem.h"

namespace engine {

class Font;
class UiBatcher;
class UiText;

/// Turns the UI's draw list into quads: images (colour, texture, fill, tint, group alpha)
/// and text (laid out once and kept until its text, size, rectangle or alignment change).
class UiPainter {
public:
    explicit UiPainter(std::shared_ptr<Font> font);
    ~UiPainter();
    void paint(const std::vector<UiDrawItem>& items, UiBatcher& batcher, bool uploadTextures);
    Font& font() { return *font_; }

private:
    struct CachedText {
        std::string text;
        int fontSize = 0;
        float scale = 0;
        ScreenRect rect;
        std::string alignment;
        bool wrap = true;
        Color color;
        TextLayout layout;
        uint64_t frame = 0;
    };
    const TextLayout& layoutFor(const UiText& text, const UiDrawItem& item);
    /// The glyph array layer of the font's atlas at this size (added on first use), -1 for none.
    int atlasLayer(int pixelSize, UiBatcher& batcher, bool upload);
    std::shared_ptr<Font> font_;
    std::unordered_map<const UiText*, CachedText> texts_;
    /// Glyph array layers of the font's atlases, by pixel size. They belong to the batcher
    /// this painter paints with (one per GL context): a painter made for a new context adds its own.
    std::unordered_map<int, int> atlasLayers_;
    uint64_t frame_ = 0;
};

} // namespace engine
