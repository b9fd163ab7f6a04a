// The front door as shipped, headless: from nothing to the first frame of the consent
// splash, the menu's background loads of a level and of the bonus race (frames and time until
// the new scene has run its first frame, and how often the loading bar moved), and a steady
// frame of the main panel. The aims: the splash interactive within 300 ms of the start, each
// background load within 1 s with the bar moving, and a menu frame without heap allocations.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/Systems.h"
#include "bench/support/FrameLoop.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/AssetCache.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UiImage.h"
#include "menus/MainMenu.h"

namespace {

std::unique_ptr<engine::World> makeWorld() {
    engine::StaticState::resetAll();
    engine::Log::setEcho(false);
    engine::Log::clear();
    engine::Input::reset();
    engine::SettingsStore::reset();
    engine::SettingsStore::setInt("unlockedlevels", 12);
    engine::AssetCache::setContentRoot(FORMSHIFT_CONTENT_DIR);
    registerAllComponents();
    engine::EngineOptions options;
    options.headless = true;
    options.contentDir = FORMSHIFT_CONTENT_DIR;
    auto world = std::make_unique<engine::World>();
    installAllSystems(*world, options);
    engine::SceneLoader::reset();
    engine::SceneLoader::readBuildList();
    engine::SceneLoader::setWorld(world.get());
    return world;
}

void finish(std::unique_ptr<engine::World>& world) {
    world.reset();
    engine::SceneLoader::reset();
    engine::StaticState::resetAll();
}

/// Registration, systems, the build list, the splash's file and its first frame.
void B_ColdStartToConsentFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto world = makeWorld();
        std::string error;
        if (!engine::SceneLoader::loadNow(*world, "consent", error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        world->tick(1.0f / 60.0f);
        finish(world);
    }
}
BENCHMARK(B_ColdStartToConsentFrame)->Iterations(20)->Unit(benchmark::kMillisecond);

/// From the menu's start button (or bonus button) to the first frame of the loaded scene,
/// frame by frame as the app runs it.
void backgroundLoad(benchmark::State& state, void (MainMenu::*button)(), const char* scene) {
    double frames = 0, barSteps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = makeWorld();
        std::string error;
        if (!engine::SceneLoader::loadNow(*world, "mainmenu", error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        world->tick(1.0f / 60.0f);
        MainMenu* menu = world->findFirst<MainMenu>(true);
        engine::UiImage* bar = menu->loadingbar.get();
        state.ResumeTiming();

        (menu->*button)();
        float last = bar->fillAmount;
        int n = 0;
        while (world->sceneName() != scene && n < 600) {
            world->tick(1.0f / 60.0f);
            ++n;
            if (world->sceneName() != scene && bar->fillAmount != last) {
                ++barSteps;
                last = bar->fillAmount;
            }
        }
        world->tick(1.0f / 60.0f); // the new scene's first frame
        frames += n + 1;

        state.PauseTiming();
        finish(world);
        state.ResumeTiming();
    }
    state.counters["frames"] = frames / double(state.iterations());
    state.counters["bar_steps"] = barSteps / double(state.iterations());
}

void B_MenuToLevel(benchmark::State& state) { backgroundLoad(state, &MainMenu::startmission, "gameplay"); }
BENCHMARK(B_MenuToLevel)->Iterations(10)->Unit(benchmark::kMillisecond);

void B_MenuToRace(benchmark::State& state) { backgroundLoad(state, &MainMenu::bonusarea, "LifeGame"); }
BENCHMARK(B_MenuToRace)->Iterations(10)->Unit(benchmark::kMillisecond);

/// The main panel with the showcase running: cash display, back keys, tweens, animation.
/// Warmed up over one whole showcase round (six animals, 11 s each), so that every model
/// has been shown and hidden once before the frames are counted.
void B_MenuFrame(benchmark::State& state) {
    auto world = makeWorld();
    std::string error;
    if (!engine::SceneLoader::loadNow(*world, "mainmenu", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 70 * 60; ++i) world->tick(1.0f / 60.0f);
    bench::tickFrames(state, *world);
    finish(world);
}
BENCHMARK(B_MenuFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

} // namespace
