// A frame of the bonus race as shipped: the real "LifeGame" scene (runner, doll, 18
// contestants on physics bodies, the HUD) with the autopilot running. Each run plays the
// first 50 s of a race at 60 frames per second and reports the mean frame and the heap
// allocations per frame. The aims: well under a millisecond per frame on a desktop core, so
// the race leaves a phone's frame budget to rendering, and not one heap allocation in any
// frame of the race (shots, phase changes and finishes included) once a first race has run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/FrameLoop.h"
#include "engine/anim/Register.h"
#include "engine/audio/Register.h"
#include "engine/content/Register.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/AssetCache.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StateHash.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/kits/Register.h"
#include "engine/physics/Register.h"
#include "engine/ui/Register.h"
#include "menus/services/Register.h"
#include "minigame/PlayerController1.h"
#include "minigame/Register.h"
#include "minigame/UiManager.h"

namespace {

void B_RaceFrame(benchmark::State& state) {
    engine::StaticState::resetAll();
    engine::Log::setEcho(false);
    engine::Input::reset();
    engine::Random::seed(3);
    engine::AssetCache::setContentRoot(FORMSHIFT_CONTENT_DIR);
    engine::registerContentComponents();
    engine::registerAudioComponents();
    engine::registerAnimComponents();
    engine::registerPhysicsComponents();
    engine::registerUiComponents();
    engine::registerKitsComponents();
    registerServicesComponents();
    registerMinigameComponents();
    engine::EngineOptions options;
    options.headless = true;
    options.contentDir = FORMSHIFT_CONTENT_DIR;
    auto world = std::make_unique<engine::World>();
    engine::installContent(*world, options);
    engine::installPhysics(*world, options);
    engine::installAnim(*world, options);
    engine::installAudio(*world, options);
    engine::installKits(*world, options);
    // A race as a player's second one: the first race of the session (unmeasured) leaves
    // the pools and lists that a race fills warm, then the scene reloads as Retry does.
    const auto startRace = [&](std::string& error) {
        if (!engine::SceneLoader::loadFileNow(*world, "scenes/LifeGame.json", error)) return false;
        world->tick(1.0f / 60.0f);
        world->findFirst<UiManager>()->btnstart();
        world->findByName("RaceAutopilot", true)->setActive(true);
        world->tick(1.0f / 60.0f); // the autopilot takes the stick
        return true;
    };
    std::string error;
    if (!startRace(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int frame = 0; frame < 3600; ++frame) world->tick(1.0f / 60.0f);
    if (!startRace(error)) {
        state.SkipWithError(error.c_str());
        return;
    }

    bench::tickFrames(state, *world, 1.0f / 60.0f, bench::Allocations::Forbidden);
    state.counters["won"] = world->findFirst<PlayerController1>()->win ? 1 : 0;
    world.reset();
    engine::StaticState::resetAll();
}
BENCHMARK(B_RaceFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// What recording a replay adds to a frame of the race: the hash of the scene's state (every
// object, component field and store value). The aim: under 1 % of a 60 fps frame (167 us).
void B_RaceStateHash(benchmark::State& state) {
    engine::StaticState::resetAll();
    engine::Log::setEcho(false);
    engine::AssetCache::setContentRoot(FORMSHIFT_CONTENT_DIR);
    engine::registerContentComponents();
    engine::registerAudioComponents();
    engine::registerAnimComponents();
    engine::registerPhysicsComponents();
    engine::registerUiComponents();
    engine::registerKitsComponents();
    registerServicesComponents();
    registerMinigameComponents();
    engine::EngineOptions options;
    options.headless = true;
    options.contentDir = FORMSHIFT_CONTENT_DIR;
    auto world = std::make_unique<engine::World>();
    engine::installContent(*world, options);
    engine::installPhysics(*world, options);
    engine::installAnim(*world, options);
    engine::installAudio(*world, options);
    engine::installKits(*world, options);
    std::string error;
    if (!engine::SceneLoader::loadFileNow(*world, "scenes/LifeGame.json", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    world->tick(1.0f / 60.0f);
    uint64_t h = 0;
    for (auto _ : state) benchmark::DoNotOptimize(h ^= engine::StateHash::of(*world));
    state.counters["objects"] = double(world->objectCount());
    world.reset();
    engine::StaticState::resetAll();
}
BENCHMARK(B_RaceStateHash)->Unit(benchmark::kMicrosecond);

} // namespace
