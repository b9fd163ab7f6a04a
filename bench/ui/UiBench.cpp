// UI costs on the CPU, without GL: laying out rich text, building a frame's draw list and
// quads for a full HUD, and hit testing a touch against it.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Register.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiBatcher.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"

using namespace engine;

namespace {

// Loaded on the first call and shared afterwards. If the font cannot be loaded the placeholder
// stands in, so the benchmarks still run, but their figures are then for other glyphs.
std::shared_ptr<Font> font() {
    static std::shared_ptr<Font> f = [] {
        std::string error;
        auto x = Font::load(std::string(FORMSHIFT_CONTENT_DIR) + "/fonts/DejaVuSans.ttf", error);
        return x ? x : Font::placeholder();
    }();
    return f;
}

// Nests a colour inside a colour inside a size, so the layout has to return to the outer colour
// after "x2" and not to the default.
const char* kRich =
    "Mission <size=30>3</size>: reach the <color=#FFCC00>tower</color> before the timer runs out. "
    "<size=22><color=#66DDFF>Bonus <color=#FF6688>x2</color> for every drone</color></size> destroyed on the way.";

void BM_TextLayout(benchmark::State& state) {
    auto f = font();
    const ScreenRect box{{0, 0}, {420, 300}};
    for (auto _ : state) {
        auto t = TextLayout::build(*f, kRich, 20, Color(1, 1, 1, 1), 1.5f, box, TextAlignment{1, -1}, true);
        benchmark::DoNotOptimize(t.glyphs.data());
    }
    // Counts the bytes of the source string, tags included, so items per second is markup read and
    // not glyphs placed.
    state.SetItemsProcessed(state.iterations() * int64_t(std::strlen(kRich)));
}
BENCHMARK(BM_TextLayout);

/// A HUD of `n` buttons, each an image with a text label, on one canvas.
struct Hud {
    // Owns the whole HUD. The component types are registered and the screen size set before the
    // first object is made.
    World world;
    explicit Hud(int n) {
        Log::setEcho(false);
        registerUiComponents();
        Canvas::setScreenSize(Vec2(1920, 1080));
        SceneObject& canvas = world.createObject("Canvas");
        canvas.addComponent<Canvas>();
        for (int i = 0; i < n; ++i) {
            SceneObject& b = world.createObject("Button", &canvas);
            auto& r = b.addComponent<UiRect>();
            r.anchorMin = r.anchorMax = Vec2(0, 0);
            // Rows of 20 at a pitch of 60, which leaves 4 units between buttons of 56. Button 25
            // is column 5 of row 1, at (340, 100). 50 buttons reach row 2 (y = 160) and 200 reach
            // row 9 (y = 580).
            r.anchoredPosition = Vec2(float(40 + (i % 20) * 60), float(40 + (i / 20) * 60));
            r.sizeDelta = Vec2(56, 56);
            b.addComponent<UiImage>().color = Color(0.2f, 0.6f, 0.3f, 1);
            b.addComponent<UiButton>();
            SceneObject& label = world.createObject("Label", &b);
            auto& lr = label.addComponent<UiRect>();
            lr.anchorMin = Vec2(0, 0);
            lr.anchorMax = Vec2(1, 1);
            lr.sizeDelta = Vec2(0, 0);
            auto& t = label.addComponent<UiText>();
            t.text = "B<size=18>" + std::to_string(i) + "</size>";
            t.alignment = "middle-center";
            t.raycastTarget = false;
        }
        // The only tick the HUD gets. The timed loops never advance the world, so they paint or
        // probe the same still HUD in each iteration.
        world.tick(0.02f);
    }
};

void BM_UiFrameQuads(benchmark::State& state) {
    Hud hud(int(state.range(0)));
    // The painter and batcher outlive the loop, so building them and loading the font are not
    // timed. begin() starts the next frame on the same batcher.
    UiPainter painter(font());
    UiBatcher batcher;
    size_t quads = 0;
    for (auto _ : state) {
        batcher.begin(1920, 1080);
        painter.paint(UiSystem::drawList(hud.world), batcher, false);
        quads = batcher.quadCount();
        benchmark::DoNotOptimize(quads);
    }
    // The count from the last iteration, not a sum; the HUD does not change between frames.
    state.counters["quads"] = double(quads);
}
BENCHMARK(BM_UiFrameQuads)->Arg(50)->Arg(200);

void BM_UiHitTest(benchmark::State& state) {
    Hud hud(int(state.range(0)));
    for (auto _ : state) {
        // One fixed point for both HUD sizes, so the two cases differ only in the number of
        // buttons.
        auto hit = UiSystem::hitTest(hud.world, Vec2(700, 300));
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_UiHitTest)->Arg(50)->Arg(200);

} // namespace

BENCHMARK_MAIN();
