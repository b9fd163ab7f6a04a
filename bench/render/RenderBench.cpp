// Frames of a level-sized scene drawn offscreen at 1280 x 720 through SDL's offscreen driver
// (EGL and Mesa's software rasteriser). Mesa's llvmpipe is held to two threads
// (LP_NUM_THREADS=2 unless set) to stand for a modest phone.
//
//   bench_render                       # every case
//   bench_render --benchmark_filter=Street
//
// Counters per frame: draws (GL draw calls), binds (program, texture, vertex array and
// framebuffer changes), drawn and culled renderers.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/platform/Window.h"
#include "bench/render/StreetScene.h"

namespace {

using namespace engine;
using bench::LevelScene;
using bench::sharedWindow;

void frames(benchmark::State& state, const char* name, bool overhead, bool shadows, int materials, int objects = 2000) {
    if (!sharedWindow()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    LevelScene scene(overhead, shadows, materials, objects);
    for (int i = 0; i < 3; ++i) scene.world.tick(1.0f / 60); // uploads, shader warm-up
    glFinish();
    RenderSystem::Stats sum;
    for (auto _ : state) {
        scene.world.tick(1.0f / 60);
        scene.render->present();
        glFinish(); // the software rasteriser works behind the calls: wait for the pixels
        const auto& s = scene.render->stats();
        sum.drawCalls += s.drawCalls;
        sum.stateChanges += s.stateChanges;
        sum.objectsDrawn += s.objectsDrawn;
        sum.objectsCulled += s.objectsCulled;
    }
    const double n = double(state.iterations());
    state.counters["draws"] = double(sum.drawCalls) / n;
    state.counters["binds"] = double(sum.stateChanges) / n;
    state.counters["drawn"] = double(sum.objectsDrawn) / n;
    state.counters["culled"] = double(sum.objectsCulled) / n;
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    // FORMSHIFT_BENCH_SHOT=DIR keeps the last frame of each case as DIR/<name>.png, to see
    // that a faster frame still looks the same.
    if (const char* dir = std::getenv("FORMSHIFT_BENCH_SHOT")) {
        std::string error;
        if (!scene.render->screenshot(std::string(dir) + "/" + name + ".png", error)) std::fprintf(stderr, "%s\n", error.c_str());
    }
}

// The fixed cost of a frame: clearing, copying to the window, presenting.
void BM_EmptyFrame(benchmark::State& s) { frames(s, "empty", false, false, 1, 0); }
void BM_Street2000(benchmark::State& s) { frames(s, "street", false, true, 12); }
void BM_Street2000NoShadows(benchmark::State& s) { frames(s, "street-noshadows", false, false, 12); }
void BM_Overhead2000(benchmark::State& s) { frames(s, "overhead", true, true, 12); }
void BM_Overhead2000NoShadows(benchmark::State& s) { frames(s, "overhead-noshadows", true, false, 12); }
void BM_Street2000ManyMaterials(benchmark::State& s) { frames(s, "street-materials", false, true, 40); }

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Street2000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Street2000NoShadows)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Overhead2000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Overhead2000NoShadows)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Street2000ManyMaterials)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace

BENCHMARK_MAIN();
