#pragma once
#include "engine/core/GameComponent.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;

/// An axis-aligned rectangle in pixels, bottom-left origin, y up.
struct ScreenRect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool operator==(const ScreenRect&) const = default;
};

/// Layout of a UI element relative to its parent's rectangle (the nearest ancestor with a
/// UiRect, else the canvas). Anchors are fractions of the parent (0,0 bottom-left, 1,1
/// top-right); the pivot is a fraction of this rectangle. anchoredPosition is the pivot's
/// offset from the anchor point, sizeDelta what the rectangle adds to the anchors' span,
/// both in canvas units (reference pixels of the canvas, see Canvas::scaleFactor).
class UiRect : public GameComponent {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    static void describe(ClassBuilder<UiRect>& c);

    /// The rectangle inside a parent rectangle, all in the same units.
    static ScreenRect layout(const ScreenRect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                             Vec2 anchoredPosition, Vec2 sizeDelta);
    /// This element's rectangle in screen pixels, for the current screen size.
    ScreenRect screenRect() const;
    /// The canvas this element belongs to (nearest ancestor), or nullptr.
    Canvas* canvas() const;
};

/// The screen rectangle of any UI object: its UiRect's, else its canvas's full screen, else
/// the parent's. Objects without a canvas get the whole screen.
ScreenRect screenRectOf(const SceneObject& object);

} // namespace engine
