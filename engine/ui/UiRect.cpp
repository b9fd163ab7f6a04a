#include "engine/ui/UiRect.h"

#include "engine/core/ClassBuilder.h"
#include "engine/ui/Canvas.h"

namespace engine {

void UiRect::describe(ClassBuilder<UiRect>& c) {
    c.fields(FIELD(anchorMin), FIELD(anchorMax), FIELD(pivot), FIELD(anchoredPosition), FIELD(sizeDelta));
}

ScreenRect UiRect::layout(const ScreenRect& parent, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 anchoredPosition,
                          Vec2 sizeDelta) {
    const Vec2 psize = parent.size();
    const Vec2 lo = parent.min + psize * aMin;
    const Vec2 hi = parent.min + psize * aMax;
    const Vec2 size = (hi - lo) + sizeDelta;
    // The pivot sits at the same fraction of the anchor span as of the rectangle, moved by
    // anchoredPosition; with both anchors together this is the plain "position of the pivot".
    const Vec2 pivotPoint = lo + (hi - lo) * pivot + anchoredPosition;
    ScreenRect r;
    r.min = pivotPoint - size * pivot;
    r.max = r.min + size;
    return r;
}

Canvas* UiRect::canvas() const { return object().componentInParent<Canvas>(); }

namespace {
// Walks up to the canvas; returns the rectangle of `o` in pixels.
ScreenRect rectOf(const SceneObject& o, float scale, const ScreenRect& screen) {
    if (const Canvas* c = o.component<Canvas>()) return c->contentRect(screen.size());
    const ScreenRect parent = o.parent() ? rectOf(*o.parent(), scale, screen) : screen;
    const UiRect* r = o.component<UiRect>();
    if (!r) return parent;
    return UiRect::layout(parent, r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition * scale,
                          r->sizeDelta * scale);
}
} // namespace

ScreenRect screenRectOf(const SceneObject& object) {
    const Vec2 screen = Canvas::screenSize();
    const Canvas* canvas = object.componentInParent<Canvas>();
    const float scale = canvas ? canvas->scaleFactor(screen) : 1.0f;
    return rectOf(object, scale, ScreenRect{{0, 0}, screen});
}

ScreenRect UiRect::screenRect() const { return screenRectOf(object()); }

} // namespace engine
