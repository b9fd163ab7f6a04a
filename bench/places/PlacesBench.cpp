// The four places as shipped, drawn offscreen at 1280 x 720 through SDL's offscreen driver
// (EGL and Mesa's llvmpipe held to two threads, LP_NUM_THREADS=2 unless set), each from its
// viewpoint of content/scenes/places.json (the view over its busiest district), full and
// light; and the time to load a place and make its copy. The baseline is the city every
// level was played in before the places: 50 blocks, 19 trees, a ground, two roads, a ring and
// a plaza under one sun, built here as it was.
//
//   bench_places                          # every case
//   bench_places --benchmark_filter=Frame
//
// Counters per frame: draws (GL draw calls), drawn and culled renderers, allocs (heap
// allocations of the frame).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Systems.h"
#include "bench/render/StreetScene.h"
#include "bench/support/AllocationCounter.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/AssetCache.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"

namespace {

using namespace engine;

std::unique_ptr<World> makeWorld() {
    StaticState::resetAll();
    Log::setEcho(false);
    Log::clear();
    SettingsStore::reset();
    AssetCache::setContentRoot(FORMSHIFT_CONTENT_DIR);
    registerAllComponents();
    EngineOptions options;
    options.offscreen = true;
    options.width = 1280;
    options.height = 720;
    options.contentDir = FORMSHIFT_CONTENT_DIR;
    auto world = std::make_unique<World>();
    installAllSystems(*world, options);
    SceneLoader::reset();
    SceneLoader::readBuildList();
    return world;
}

// The city of before: what tools/make_gameplay.py's city() and trees() made, full variant.
void buildOldCity(World& world) {
    auto box = [&](const char* name, Vec3 at, Vec3 size, Color c, const char* mesh = "box") {
        auto& o = world.createObject(name);
        o.setPosition(at);
        o.setLocalScale(size);
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh = mesh;
        r.color = c;
    };
    box("Ground", {0, -0.5f, 0}, {400, 1, 400}, Color(0.49f, 0.7f, 0.26f, 1));
    box("RoadNS", {0, 0.01f, 0}, {10, 0.02f, 400}, Color(0.26f, 0.26f, 0.26f, 1));
    box("RoadEW", {0, 0.01f, 0}, {400, 0.02f, 10}, Color(0.26f, 0.26f, 0.26f, 1));
    box("Ring", {0, 0.005f, 0}, {110, 0.01f, 110}, Color(0.38f, 0.38f, 0.38f, 1), "cylinder");
    box("Plaza", {0, 0.02f, 0}, {30, 0.01f, 30}, Color(0.62f, 0.62f, 0.62f, 1), "cylinder");
    const Color colours[] = {{0.56f, 0.64f, 0.68f, 1}, {0.69f, 0.75f, 0.77f, 1}, {0.47f, 0.56f, 0.61f, 1},
                             {0.63f, 0.53f, 0.5f, 1},  {0.74f, 0.67f, 0.64f, 1}, {0.62f, 0.66f, 0.85f, 1}};
    for (int i = 0; i < 36; ++i) {
        const float a = std::fmod(i * 137.508f + 11, 360.0f) * 3.14159265f / 180;
        const float r = 20 + float(i * 7919 % 100);
        const float h = 6 + float(i * 31 % 30);
        box("Block", {r * std::cos(a), h / 2, r * std::sin(a)}, {8, h, 8}, colours[i % 6]);
    }
    for (int i = 0; i < 24; ++i) {
        if (i % 6 == 0) continue;
        const float a = i * 15.0f * 3.14159265f / 180, r = 75.0f + float(i % 3) * 6;
        box("Trunk", {r * std::cos(a), 1.5f, r * std::sin(a)}, {0.5f, 1.5f, 0.5f}, Color(0.43f, 0.3f, 0.25f, 1),
            "cylinder");
        box("Crown", {r * std::cos(a), 3.8f, r * std::sin(a)}, {3, 3, 3}, Color(0.18f, 0.49f, 0.2f, 1), "sphere");
    }
    auto& sun = world.createObject("Sun");
    sun.setEulerAngles({50, -30, 0});
    sun.addComponent<Light>().intensity = 1.1f;
    // Level 1's start, looking down the main road as the tank's camera does.
    auto& cam = world.createObject("Camera");
    cam.setPosition({0, 4, 32});
    cam.setEulerAngles({18, 0, 0});
    cam.addComponent<Camera>().farClip = 600;
}

void frames(benchmark::State& state, const char* place, bool light) {
    if (!bench::sharedWindow()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    auto world = makeWorld();
    std::string error;
    if (place) {
        if (!SceneLoader::loadNow(*world, "places", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        world->tick(1.0f / 60);
        SceneObject* view = nullptr;
        for (SceneObject* root : world->roots())
            if (root->name() == std::string("View_") + place) view = root;
        if (!view) {
            state.SkipWithError("content/scenes/places.json has no view of the place");
            return;
        }
        if (light) {
            // The same view over the light variant.
            if (SceneObject* full = view->find("Place")) world->destroyNow(*full);
            auto tmpl = AssetCache::load<TemplateAsset>(std::string("templates/places/") + place + "_light.json", error);
            if (!tmpl) {
                state.SkipWithError(error.c_str());
                return;
            }
            world->instantiate(*tmpl, view);
        }
        view->setActive(true);
    } else {
        buildOldCity(*world);
    }
    auto* render = world->system<RenderSystem>();
    for (int i = 0; i < 5; ++i) world->tick(1.0f / 60); // uploads, shader warm-up
    glFinish();
    RenderSystem::Stats sum;
    long long allocs = 0;
    for (auto _ : state) {
        const long long before = bench::allocationCount();
        world->tick(1.0f / 60);
        render->present();
        allocs += bench::allocationCount() - before;
        glFinish(); // the software rasteriser works behind the calls: wait for the pixels
        const auto& s = render->stats();
        sum.drawCalls += s.drawCalls;
        sum.objectsDrawn += s.objectsDrawn;
        sum.objectsCulled += s.objectsCulled;
    }
    const double n = double(state.iterations());
    state.counters["draws"] = double(sum.drawCalls) / n;
    state.counters["drawn"] = double(sum.objectsDrawn) / n;
    state.counters["culled"] = double(sum.objectsCulled) / n;
    state.counters["allocs"] = double(allocs) / n;
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    if (const char* dir = std::getenv("FORMSHIFT_BENCH_SHOT")) {
        const std::string name = std::string(place ? place : "oldcity") + (light ? "-light" : "");
        if (!render->screenshot(std::string(dir) + "/" + name + ".png", error)) std::fprintf(stderr, "%s\n", error.c_str());
    }
    world.reset();
    StaticState::resetAll();
}

// Reading a place's template and model from disk (the cache emptied each time) and making its
// copy with its colliders: what a level's start costs for its place.
void load(benchmark::State& state, const char* place, bool light) {
    auto world = makeWorld();
    const std::string path = std::string("templates/places/") + place + (light ? "_light.json" : "_full.json");
    std::string error;
    for (auto _ : state) {
        AssetCache::clear();
        auto tmpl = AssetCache::load<TemplateAsset>(path, error);
        if (!tmpl) {
            state.SkipWithError(error.c_str());
            break;
        }
        SceneObject& copy = world->instantiate(*tmpl, Vec3(0), Quat(1, 0, 0, 0));
        world->tick(1.0f / 60); // its colliders enter the physics world
        state.PauseTiming();
        world->destroyNow(copy);
        world->tick(1.0f / 60);
        state.ResumeTiming();
    }
    world.reset();
    StaticState::resetAll();
}

#define PLACE(name)                                                                                                    \
    void BM_Frame_##name(benchmark::State& s) { frames(s, #name, false); }                                            \
    void BM_Frame_##name##_light(benchmark::State& s) { frames(s, #name, true); }                                     \
    void BM_Load_##name(benchmark::State& s) { load(s, #name, false); }                                               \
    void BM_Load_##name##_light(benchmark::State& s) { load(s, #name, true); }                                        \
    BENCHMARK(BM_Frame_##name)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);                             \
    BENCHMARK(BM_Frame_##name##_light)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);                     \
    BENCHMARK(BM_Load_##name)->Unit(benchmark::kMillisecond)->Iterations(5);                                          \
    BENCHMARK(BM_Load_##name##_light)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Frame_oldcity(benchmark::State& s) { frames(s, nullptr, false); }
BENCHMARK(BM_Frame_oldcity)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
PLACE(downtown)
PLACE(harbour)
PLACE(skyline)
PLACE(wildlands)

} // namespace

BENCHMARK_MAIN();
