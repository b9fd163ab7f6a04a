#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ClassBuilder.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"

namespace engine {

namespace {
Vec2 gScreen{1280, 720};
std::vector<std::pair<std::string, Canvas::SafeAreaSource>>& safeAreaSources() {
    static std::vector<std::pair<std::string, Canvas::SafeAreaSource>> v;
    return v;
}
const bool sourcesReset = [] {
    StaticState::onReset([] { safeAreaSources().clear(); }); // each test starts with the whole screen
    return true;
}();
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

void Canvas::live(const World& world, std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : liveCanvases())
        if (&c->world() == &world) out.push_back(c);
}

void Canvas::describe(ClassBuilder<Canvas>& c) {
    c.fields(FIELD(sortOrder), FIELD(referenceResolution), FIELD(matchWidthOrHeight), FIELD(safeArea), FIELD(navigation));
}

void Canvas::setSafeAreaSource(const std::string& name, SafeAreaSource source) {
    auto& v = safeAreaSources();
    std::erase_if(v, [&](const auto& e) { return e.first == name; });
    if (source) v.emplace_back(name, std::move(source));
}

Canvas::Insets Canvas::safeAreaInsets(Vec2 screen) {
    Insets out;
    for (const auto& [name, source] : safeAreaSources()) {
        const Insets i = source(screen);
        // A bad value from a source must not fold the layout: each edge within 0..half the screen.
        auto edge = [](float v, float limit) { return std::isfinite(v) ? std::clamp(v, 0.0f, limit * 0.5f) : 0.0f; };
        out.top = std::max(out.top, edge(i.top, screen.y));
        out.bottom = std::max(out.bottom, edge(i.bottom, screen.y));
        out.left = std::max(out.left, edge(i.left, screen.x));
        out.right = std::max(out.right, edge(i.right, screen.x));
    }
    return out;
}

ScreenRect Canvas::contentRect(Vec2 screen) const {
    if (!safeArea) return ScreenRect{{0, 0}, screen};
    const Insets i = safeAreaInsets(screen);
    return ScreenRect{{i.left, i.bottom}, {screen.x - i.right, screen.y - i.top}};
}

float Canvas::scaleFactor(Vec2 screen, Vec2 reference, float match) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    match = std::clamp(match, 0.0f, 1.0f);
    const float lw = std::log2(screen.x / reference.x);
    const float lh = std::log2(screen.y / reference.y);
    // A tall or square window would squeeze the layout's width below what it was made for
    // (the menu's PLAY ran into QUIT at 640 x 960): the width always holds kMinWidthShare of
    // the reference.
    return std::min(std::exp2(lw + (lh - lw) * match), screen.x / (reference.x * kMinWidthShare));
}

float Canvas::scaleFactor(Vec2 screen) const { return scaleFactor(screen, referenceResolution, matchWidthOrHeight); }

ScreenRect Canvas::screenRect() const { return ScreenRect{{0, 0}, gScreen}; }

Vec2 Canvas::screenSize() { return gScreen; }
void Canvas::setScreenSize(Vec2 pixels) {
    if (pixels.x > 0 && pixels.y > 0) gScreen = pixels;
}

} // namespace engine
