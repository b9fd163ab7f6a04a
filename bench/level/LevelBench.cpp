// The level as shipped, headless: loading the "gameplay" scene with its level content (what a
// restart or a next level costs before the first frame), and a frame of play with the form
// driving over its coins and the clock running. The aims: a load well under the half second a
// loading screen may show on a desktop core, and a frame of game logic far under a millisecond,
// without heap allocations once the level runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Systems.h"
#include "combat/DamageManager.h"
#include "combat/enemycounter.h"
#include "bench/support/FrameLoop.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/AssetCache.h"
#include "engine/core/Log.h"
#include "engine/core/StateHash.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "level/levelmanager.h"
#include "level/mygamemanager.h"
#include "menus/services/ProgressKeys.h"

namespace {

std::unique_ptr<engine::World> makeWorld() {
    engine::StaticState::resetAll();
    engine::Log::setEcho(false);
    engine::Log::clear();
    engine::Input::reset();
    engine::SettingsStore::reset();
    progress::selectedlevel.set(40);
    engine::AssetCache::setContentRoot(FORMSHIFT_CONTENT_DIR);
    registerAllComponents();
    engine::EngineOptions options;
    options.headless = true;
    options.contentDir = FORMSHIFT_CONTENT_DIR;
    auto world = std::make_unique<engine::World>();
    installAllSystems(*world, options);
    engine::SceneLoader::reset();
    engine::SceneLoader::readBuildList();
    return world;
}

/// The gameplay scene loaded and its mission started (its level: progress::selectedlevel),
/// the form driving ahead at `stick` of the pedal; with `standing` the form stands the run
/// (the level's sentries shoot back: play, not the failure panel). nullptr, with the
/// benchmark skipped and its error, when the scene does not load.
levelmanager* startMission(engine::World& world, benchmark::State& state, float stick, bool standing) {
    std::string error;
    if (!engine::SceneLoader::loadNow(world, "gameplay", error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    const float dt = 1.0f / 60.0f;
    world.tick(dt);
    auto* level = levelmanager::instance.get();
    level->StartGamePlay();
    world.tick(dt);
    level->object().component<mygamemanager>()->Startmission();
    if (standing) DamageManager::playerHP = 2000000000;
    engine::Input::setAxisOverride("Vertical", stick);
    return level;
}

void B_LoadGameplay(benchmark::State& state) {
    auto world = makeWorld();
    std::string error;
    for (auto _ : state) {
        if (!engine::SceneLoader::loadNow(*world, "gameplay", error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        world->tick(1.0f / 60.0f); // the first frame: setup and the level's content copy
    }
    state.counters["objects"] = double(world->objectCount());
    world.reset();
    engine::StaticState::resetAll();
}
BENCHMARK(B_LoadGameplay)->Iterations(20)->Unit(benchmark::kMillisecond);

void B_LevelFrame(benchmark::State& state) {
    auto world = makeWorld();
    auto* level = startMission(*world, state, 0.3f, true);
    if (!level) return;
    for (int i = 0; i < 60; ++i) world->tick(1.0f / 60.0f);
    bench::tickFrames(state, *world, 1.0f / 60.0f, bench::Allocations::Forbidden);
    state.counters["coins"] = level->coinsearned;
    engine::Input::clearAxisOverride("Vertical");
    world.reset();
    engine::StaticState::resetAll();
}
BENCHMARK(B_LevelFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// Level 9 as the robot, walking up its road of coins, tokens and health packs while the
// power-up check runs, turning into the animal and back in a loop: a transformation is under
// way in most frames. "allocs_per_transformation" counts every heap allocation of one whole
// robot -> animal -> robot cycle (start steps, rigs, completions), after a first cycle; the
// benchmark fails on one, or on one in any timed frame.
void B_LevelFrameForms(benchmark::State& state) {
    auto world = makeWorld();
    progress::selectedlevel.set(9);
    auto* level = startMission(*world, state, 0.25f, false);
    if (!level) return;
    const float dt = 1.0f / 60.0f;

    // One cycle: 5 s to the animal, 5 s back, 1 s of walking as the robot.
    const int cycle = int(11.0f / dt + 0.5f);
    auto runCycle = [&](int frame) {
        if (frame == 0) level->RobotoTiger();
        if (frame == int(5.2f / dt)) level->TigertoRobot();
        world->tick(dt);
    };
    for (int f = 0; f < cycle; ++f) runCycle(f); // the rigs' first play binds their clips
    const bool trace = std::getenv("FORMSHIFT_ALLOC_TRACE") != nullptr;
    uint64_t cycleAllocations = 0;
    {
        bench::setAllocationTrace(trace);
        bench::AllocationScope scope;
        for (int f = 0; f < cycle; ++f) runCycle(f);
        cycleAllocations = scope.count();
        bench::setAllocationTrace(false);
    }

    uint64_t frames = 0, allocations = 0;
    for (auto _ : state) {
        bench::setAllocationTrace(trace);
        bench::AllocationScope scope;
        runCycle(int(frames % uint64_t(cycle)));
        allocations += scope.count();
        bench::setAllocationTrace(false);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(frames ? frames : 1);
    state.counters["allocs_per_transformation"] = double(cycleAllocations) / 2.0;
    state.counters["coins"] = level->coinsearned;
    if (allocations + cycleAllocations > 0) {
        const std::string what = std::to_string(cycleAllocations) + " heap allocations in a robot -> animal -> robot cycle, " +
                                 std::to_string(allocations) + " in " + std::to_string(frames) + " frames";
        state.SkipWithError(what.c_str());
    }
    engine::Input::clearAxisOverride("Vertical");
    world.reset();
    engine::StaticState::resetAll();
}
BENCHMARK(B_LevelFrameForms)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The heaviest level through its waves: level 40, the finale, holds the most opponents (thirteen
// enemies brought in one after another and a heavy walker), the bombardment zone's falling bombs,
// four form places and the traffic. The form drives on over its coins while, every 200 frames of
// the timed run, the player's shot downs the opponent in front of the counter, so that each of the
// fourteen comes on, fights and falls in turn within it, as in play. The timed frames are the world's tick, the game's logic
// and its physics (the benchmark draws nothing): their mean and 99th percentile, and the heap
// allocations (Bullet's blocks counted). The aims: 2 ms mean, 3 ms at the 99th percentile, no
// allocation; the benchmark prints the figures and fails on an allocation.
void B_HeaviestLevelWaves(benchmark::State& state) {
    auto world = makeWorld();
    progress::selectedlevel.set(int(state.range(0)));
    auto* level = startMission(*world, state, 0.3f, true);
    if (!level) return;
    const float dt = 1.0f / 60.0f;
    auto* list = level->currentlevelz ? level->currentlevelz->componentInChildren<enemycounter>(true) : nullptr;
    if (!list) {
        state.SkipWithError("level 40 has no enemy counter");
        return;
    }
    // The next opponent down: the enemy the counter has brought in, else the walker.
    auto downOne = [&] {
        for (auto* group : {&list->enemies, &list->extras})
            for (int i = 0; i < group->size(); ++i) {
                engine::SceneObject* o = (*group)[i].get();
                auto* d = o ? o->component<DamageManager>() : nullptr;
                if (d && o->activeInScene() && !d->dead()) {
                    d->ApplyDamage(d->HP + 1, level->currentplayer.get());
                    return;
                }
            }
    };
    int frame = 0;
    auto tick = [&] {
        if (++frame % 200 == 0) downOne();
        world->tick(dt);
    };
    // Ten seconds of driving first: the first enemy in sight, the bombs falling, the pools out.
    for (int i = 0; i < 600; ++i) world->tick(dt);

    std::vector<double> ms;
    ms.reserve(size_t(state.max_iterations));
    const bool trace = std::getenv("FORMSHIFT_ALLOC_TRACE") != nullptr;
    uint64_t allocations = 0, allocatingFrames = 0;
    for (auto _ : state) {
        bench::setAllocationTrace(trace);
        bench::AllocationScope scope;
        const auto t0 = std::chrono::steady_clock::now();
        tick();
        const auto t1 = std::chrono::steady_clock::now();
        const uint64_t n = scope.count();
        bench::setAllocationTrace(false);
        allocations += n;
        allocatingFrames += n ? 1 : 0;
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    double sum = 0;
    for (double m : ms) sum += m;
    std::sort(ms.begin(), ms.end());
    const double mean = ms.empty() ? 0 : sum / double(ms.size());
    const double p99 = ms.empty() ? 0 : ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
    int down = list->counter + list->extracounter;
    std::printf("level %d through its waves: %.3f ms mean, %.3f ms p99 a frame, %llu heap allocations in %llu of %zu "
                "frames, %d opponents brought in\n",
                int(state.range(0)), mean, p99, (unsigned long long)allocations, (unsigned long long)allocatingFrames,
                ms.size(), down);
    state.counters["mean_ms"] = mean;
    state.counters["p99_ms"] = p99;
    state.counters["allocs_per_frame"] = double(allocations) / double(ms.empty() ? 1 : ms.size());
    if (allocations > 0) {
        const std::string what = std::to_string(allocations) + " heap allocations in " + std::to_string(allocatingFrames) +
                                 " of " + std::to_string(ms.size()) + " frames (FORMSHIFT_ALLOC_TRACE=1 under a debugger shows them)";
        state.SkipWithError(what.c_str());
    }
    engine::Input::clearAxisOverride("Vertical");
    world.reset();
    engine::StaticState::resetAll();
}
BENCHMARK(B_HeaviestLevelWaves)->Arg(40)->Iterations(3000)->Unit(benchmark::kMicrosecond);

} // namespace

// What recording a replay adds to a frame of a level in play: the state hash of the whole
// scene (every object, component field and store value), taken after each frame as the
// recorder does. The aim: at most 1 % of a 60 fps frame (167 us) on the heaviest level.
void B_LevelStateHash(benchmark::State& state) {
    auto world = makeWorld();
    progress::selectedlevel.set(int(state.range(0)));
    auto* level = startMission(*world, state, 0.3f, true);
    if (!level) return;
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 60; ++i) world->tick(dt);
    uint64_t h = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world->tick(dt); // the frame's changes, as in play
        state.ResumeTiming();
        benchmark::DoNotOptimize(h ^= engine::StateHash::of(*world));
    }
    state.counters["objects"] = double(world->objectCount());
    engine::Input::clearAxisOverride("Vertical");
    world.reset();
    engine::StaticState::resetAll();
}
BENCHMARK(B_LevelStateHash)->Arg(1)->Arg(40)->Iterations(1000)->Unit(benchmark::kMicrosecond);
