// The shipped scenes as a player sees them, drawn offscreen at 1280 x 720 under Mesa's
// software rasteriser on two threads (LP_NUM_THREADS=2 unless set): the app's whole stack
// (every system, the UI drawn over the 3D view), the level scene with a chosen level in play.
//
//   bench_scenes                                   # every case
//   bench_scenes --benchmark_filter=level/40
//
// Counters per frame: fps, draws (the 3D pass and the UI together), ui_draws, and
// allocs_per_frame (heap allocations of a whole frame, the draw included).
// FORMSHIFT_RENDER_SCALE=S draws the 3D pass at S of the size (the UI stays whole);
// FORMSHIFT_RENDER_GOVERNOR=1 lets the frame-time governor choose it (the "scale" counter
// says where it settled), as the app does on a screen.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/Systems.h"
#include "bench/support/AllocationCounter.h"
#include "combat/DamageManager.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/AssetCache.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/core/AssetCache.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "level/levelmanager.h"
#include "level/mygamemanager.h"
#include "menus/services/ProgressKeys.h"

namespace {

engine::Window* window() {
    static std::unique_ptr<engine::Window> w = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LP_NUM_THREADS", "2", 0);
        engine::EngineOptions o;
        o.offscreen = true;
        o.width = 1280;
        o.height = 720;
        std::string error;
        auto made = engine::Window::open(o, error);
        if (!made) std::fprintf(stderr, "no offscreen GL: %s\n", error.c_str());
        return made;
    }();
    return w.get();
}

/// How a case is set up after its scene loaded; false with `error` set when it cannot be.
using Setup = std::function<bool(engine::World&, std::string& error)>;

void sceneFrames(benchmark::State& state, const std::string& name, const std::string& scene, int level, const Setup& setup = {}) {
    if (!window()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    engine::StaticState::resetAll();
    engine::Log::setEcho(false);
    engine::Log::clear();
    engine::Input::reset();
    engine::SettingsStore::reset();
    engine::Random::seed(1);
    if (level > 0) progress::selectedlevel.set(level);
    engine::AssetCache::setContentRoot(FORMSHIFT_CONTENT_DIR);
    registerAllComponents();
    engine::EngineOptions options;
    options.offscreen = true;
    options.width = 1280;
    options.height = 720;
    options.contentDir = FORMSHIFT_CONTENT_DIR;
    {
        auto world = std::make_unique<engine::World>();
        installAllSystems(*world, options);
        engine::SceneLoader::reset();
        engine::SceneLoader::readBuildList();
        std::string error;
        const bool loaded = scene.find('/') != std::string::npos ? engine::SceneLoader::loadFileNow(*world, scene, error)
                                                                   : engine::SceneLoader::loadNow(*world, scene, error);
        if (!loaded || (setup && !setup(*world, error))) {
            state.SkipWithError(error.c_str());
            return;
        }
        auto* render = world->system<engine::RenderSystem>();
        auto* ui = world->system<engine::UiSystem>();
        if (const char* s = std::getenv("FORMSHIFT_RENDER_SCALE")) render->setRenderScale(float(std::atof(s)));
        if (std::getenv("FORMSHIFT_RENDER_GOVERNOR")) render->setQuality(engine::RenderQuality::high());
        const float dt = 1.0f / 60.0f;
        world->tick(dt);
        if (level > 0) {
            // In play, the form driving up its road: the level's busiest steady view.
            auto* lm = levelmanager::instance.get();
            lm->StartGamePlay();
            world->tick(dt);
            lm->object().component<mygamemanager>()->Startmission();
            DamageManager::playerHP = 2000000000;
            engine::Input::setAxisOverride("Vertical", 0.3f);
        }
        for (int i = 0; i < 150; ++i) {
            world->tick(dt);
            render->present();
        }
        glFinish();
        double draws = 0, uiDraws = 0;
        uint64_t allocations = 0;
        for (auto _ : state) {
            bench::AllocationScope scope;
            world->tick(dt);
            render->present();
            allocations += scope.count();
            glFinish(); // the raster threads work behind the calls: wait for the pixels
            const int u = ui ? ui->drawCalls() : 0;
            draws += render->stats().drawCalls + u;
            uiDraws += u;
        }
        const double n = double(state.iterations());
        state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
        state.counters["draws"] = draws / n;
        state.counters["ui_draws"] = uiDraws / n;
        state.counters["allocs_per_frame"] = double(allocations) / n;
        state.counters["scale"] = render->renderScale();
        if (const char* dir = std::getenv("FORMSHIFT_BENCH_SHOT")) {
            std::string file = name;
            for (char& ch : file)
                if (ch == '/') ch = '_';
            std::string err;
            render->screenshot(std::string(dir) + "/" + file + ".png", err);
        }
        engine::Input::clearAxisOverride("Vertical");
        world.reset();
    }
    engine::StaticState::resetAll();
}

/// A place from the places' viewer scene, seen from its camera (its busiest view): the full
/// variant as the scene has it, or the light one put in its stead.
Setup placeView(const std::string& place, bool light) {
    return [place, light](engine::World& world, std::string& error) {
        engine::SceneObject* view = world.findByName("View_" + place, true);
        if (!view) {
            error = "scenes/places.json has no View_" + place;
            return false;
        }
        if (light) {
            engine::SceneObject* full = view->find("Place");
            auto tmpl = engine::AssetCache::load<engine::TemplateAsset>("templates/places/" + place + "_light.json", error);
            if (!full || !tmpl) return false;
            world.destroyNow(*full);
            world.instantiate(*tmpl, view);
        }
        view->setActive(true);
        return true;
    };
}

void registerCases() {
    for (const char* place : {"downtown", "harbour", "skyline", "wildlands"})
        for (bool light : {false, true}) {
            const std::string name = std::string("place/") + place + (light ? "/light" : "/full");
            benchmark::RegisterBenchmark(name.c_str(), [name, place, light](benchmark::State& s) {
                sceneFrames(s, name, "scenes/places.json", 0, placeView(place, light));
            })
                ->Iterations(120)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    for (int level : {1, 10, 20, 30, 40}) {
        const std::string name = "level/" + std::to_string(level);
        benchmark::RegisterBenchmark(name.c_str(), [name, level](benchmark::State& s) { sceneFrames(s, name, "gameplay", level); })
            ->Iterations(120)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    for (const char* scene : {"consent", "mainmenu", "LifeGame", "axe", "airbattle", "animdemo", "lookbook", "models", "vehicles", "characters"}) {
        const std::string name = std::string("scene/") + scene;
        benchmark::RegisterBenchmark(name.c_str(), [name, scene](benchmark::State& s) { sceneFrames(s, name, scene, 0); })
            ->Iterations(120)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

} // namespace

int main(int argc, char** argv) {
    registerCases();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
