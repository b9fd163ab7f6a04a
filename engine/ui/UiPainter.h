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
    uint32_t atlasTexture(int pixelSize, bool upload);
    std::shared_ptr<Font> font_;
    std::unordered_map<const UiText*, CachedText> texts_;
    /// GL textures of the font's atlases, by pixel size. They belong to this painter's GL
    /// context: a painter made for a new context uploads its own.
    std::unordered_map<int, uint32_t> atlasTextures_;
    uint64_t frame_ = 0;
};

} // namespace engine
