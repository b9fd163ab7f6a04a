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

namespace {

using namespace engine;

Window* sharedWindow() {
    static std::unique_ptr<Window> window = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LP_NUM_THREADS", "2", 0);
        EngineOptions o;
        o.offscreen = true;
        o.width = 1280;
        o.height = 720;
        std::string error;
        auto w = Window::open(o, error);
        if (!w) std::fprintf(stderr, "no offscreen GL: %s\n", error.c_str());
        return w;
    }();
    return window.get();
}

/// 2,000 renderers over a 200 m square: buildings, props, pickups in a dozen materials, a
/// ground plane, sun with shadows and fog. `overhead` looks down on all of it; otherwise
/// the camera stands in the street and culling removes what is behind it.
struct LevelScene {
    World world;
    RenderSystem* render = nullptr;

    LevelScene(bool overhead, bool shadows, int materials, int objects = 2000) {
        world.addSystem(std::make_unique<RenderSystem>(*sharedWindow()));
        render = world.system<RenderSystem>();
        auto& cam = world.createObject("Camera");
        if (overhead) {
            cam.setPosition({0, 170, -150});
            cam.lookAt(Vec3(0, 0, 0));
        } else {
            cam.setPosition({0, 2, -60});
            cam.setEulerAngles({8, 0, 0});
        }
        cam.addComponent<Camera>().farClip = 400;
        auto& sun = world.createObject("Sun");
        sun.setEulerAngles({50, -30, 0});
        auto& light = sun.addComponent<Light>();
        light.shadows = shadows;
        auto& settings = world.createObject("Settings").addComponent<RenderSettings>();
        settings.fog = true;
        settings.fogStart = 40;
        settings.fogEnd = 220;

        std::vector<std::shared_ptr<Material>> mats;
        auto checker = std::make_shared<Texture>(64, 64, Color(1, 1, 1, 1));
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if ((x / 8 + y / 8) % 2) checker->setPixel(x, y, Color(0.4f, 0.4f, 0.45f, 1));
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> u(0, 1);
        for (int i = 0; i < materials; ++i) {
            auto m = std::make_shared<Material>();
            m->color = Color(0.3f + 0.7f * u(rng), 0.3f + 0.7f * u(rng), 0.3f + 0.7f * u(rng), 1);
            if (i % 3 == 0) m->setTexture("_MainTex", checker);
            mats.push_back(m);
        }
        if (objects == 0) return;
        auto& ground = world.createObject("Ground");
        ground.setLocalScale({20, 1, 20});
        ground.addComponent<MeshRenderer>().mesh = "plane";
        const char* meshes[] = {"box", "box", "box", "sphere", "cylinder", "capsule", "cone", "wedge"};
        for (int i = 0; i < objects - 1; ++i) {
            auto& o = world.createObject("Thing");
            const char* mesh = meshes[i % 8];
            const float h = mesh == std::string("box") ? 1 + 6 * u(rng) : 1;
            o.setPosition({u(rng) * 200 - 100, h / 2, u(rng) * 200 - 100});
            o.setEulerAngles({0, u(rng) * 360, 0});
            o.setLocalScale({1 + u(rng) * 2, h, 1 + u(rng) * 2});
            auto& r = o.addComponent<MeshRenderer>();
            r.mesh = mesh;
            r.material = mats[size_t(i) % mats.size()];
        }
    }
};

void frames(benchmark::State& state, bool overhead, bool shadows, int materials, int objects = 2000) {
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
}

// The fixed cost of a frame: clearing, copying to the window, presenting.
void BM_EmptyFrame(benchmark::State& s) { frames(s, false, false, 1, 0); }
void BM_Street2000(benchmark::State& s) { frames(s, false, true, 12); }
void BM_Street2000NoShadows(benchmark::State& s) { frames(s, false, false, 12); }
void BM_Overhead2000(benchmark::State& s) { frames(s, true, true, 12); }
void BM_Overhead2000NoShadows(benchmark::State& s) { frames(s, true, false, 12); }
void BM_Street2000ManyMaterials(benchmark::State& s) { frames(s, false, true, 40); }

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_Street2000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Street2000NoShadows)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Overhead2000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Overhead2000NoShadows)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Street2000ManyMaterials)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace

BENCHMARK_MAIN();
