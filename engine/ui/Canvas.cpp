/*
 * Turns a process-wide screen size into a UI scale factor and tracks active canvases in one list
 * shared by every world. Activation adds a canvas to that list; deactivation and destruction
 * remove it. Callers get a copy filtered by world, so the list may change while they loop.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ClassBuilder.h"
#include "engine/core/World.h"

namespace engine {

namespace {
Vec2 gScreen{1280, 720};
// Kept by the canvases themselves so that a frame does not search every component.
std::vector<Canvas*>& liveCanvases() {
    static std::vector<Canvas*> v;
    return v;
}
} // namespace

Canvas::Canvas() {
    static uint64_t next = 0;
    serial_ = ++next;
}

Canvas::~Canvas() { std::erase(liveCanvases(), this); }

void Canvas::onActivate() { liveCanvases().push_back(this); }
void Canvas::onDeactivate() { std::erase(liveCanvases(), this); }

std::vector<Canvas*> Canvas::live(const World& world) {
    std::vector<Canvas*> out;
    for (Canvas* c : liveCanvases())
        if (&c->world() == &world) out.push_back(c);
    return out;
}

void Canvas::describe(ClassBuilder<Canvas>& c) {
    c.fields(FIELD(sortOrder), FIELD(referenceResolution), FIELD(matchWidthOrHeight));
}

float Canvas::scaleFactor(Vec2 screen, Vec2 reference, float match) {
    // Guards the divisions and log2 below; a degenerate size scales by 1.
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    match = std::clamp(match, 0.0f, 1.0f);
    const float lw = std::log2(screen.x / reference.x);
    const float lh = std::log2(screen.y / reference.y);
    // With reference 1280 x 720, screen 1280 x 1440 and match 0.5, lw is 0 and lh is 1, so the
    // result is 2^0.5, about 1.41.
    return std::exp2(lw + (lh - lw) * match);
}

float Canvas::scaleFactor(Vec2 screen) const { return scaleFactor(screen, referenceResolution, matchWidthOrHeight); }

ScreenRect Canvas::screenRect() const { return ScreenRect{{0, 0}, gScreen}; }

Vec2 Canvas::screenSize() { return gScreen; }
void Canvas::setScreenSize(Vec2 pixels) {
    if (pixels.x > 0 && pixels.y > 0) gScreen = pixels;
}

} // namespace engine
