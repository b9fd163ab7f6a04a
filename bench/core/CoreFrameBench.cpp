// The engine's per-frame costs: component hooks, delayed calls and routine resumes.
// Each benchmark reports the time per object (or per call) per frame and the heap
// allocations of a steady frame after warm-up.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/AllocationCounter.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"

using engine::GameTime;

namespace {

constexpr float kDt = 1.0f / 60.0f;

/// B1: the smallest useful hook, a clock that moves its object.
class Drifter : public engine::GameComponent {
public:
    float x = 0;
    void onFrame() override {
        x += GameTime::frameTime();
        transform().setLocalPosition(engine::Vec3(x, 0, 0));
    }
};

/// B2: each frame schedules `perFrame` one-shot calls of Hit, due 0.5 s later.
class Scheduler : public engine::GameComponent {
public:
    int perFrame = 0;
    int hits = 0;
    bool scheduling = true;
    void onFrame() override {
        if (!scheduling) return;
        for (int i = 0; i < perFrame; ++i) invoke("Hit", 0.5f);
    }
    void Hit() { ++hits; }
    static void describe(engine::ClassBuilder<Scheduler>& c) { c.op("Hit", &Scheduler::Hit); }
};

/// B3: a routine that waits one frame and counts, forever.
class RoutineCounter : public engine::GameComponent {
public:
    long count = 0;
    engine::Routine tick() {
        for (;;) {
            co_await engine::nextFrame();
            ++count;
        }
    }
};

struct Fresh {
    Fresh() {
        engine::StaticState::resetAll();
        engine::Log::setEcho(false);
        world = std::make_unique<engine::World>();
    }
    ~Fresh() { world.reset(); }
    std::unique_ptr<engine::World> world;
};

void reportSteadyAllocations(benchmark::State& state, engine::World& world, int frames, float dt) {
    const uint64_t before = bench::allocationCount();
    for (int i = 0; i < frames; ++i) world.tick(dt);
    state.counters["allocs_per_frame"] = double(bench::allocationCount() - before) / frames;
}

void B1_ComponentHooks(benchmark::State& state) {
    const int n = int(state.range(0));
    Fresh f;
    for (int i = 0; i < n; ++i) f.world->createObject("drifter").addComponent<Drifter>();
    for (int i = 0; i < 60; ++i) f.world->tick(kDt); // first frames, lists settle
    for (auto _ : state) f.world->tick(kDt);
    state.counters["per_object"] =
        benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    reportSteadyAllocations(state, *f.world, 120, kDt);
}
BENCHMARK(B1_ComponentHooks)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void B2_DelayedCalls(benchmark::State& state) {
    // 0.5 s is 60 frames at this step, so N/60 calls a frame keep N calls pending.
    constexpr float dt = 0.5f / 60.0f;
    const int n = int(state.range(0));
    Fresh f;
    engine::registerComponent<Scheduler>("BenchScheduler");
    auto& s = f.world->createObject("scheduler").addComponent<Scheduler>();
    s.perFrame = n / 60;
    for (int i = 0; i < 120; ++i) f.world->tick(dt); // the queue fills to N and calls start to fall due
    for (auto _ : state)
        for (int frame = 0; frame < 600; ++frame) f.world->tick(dt);
    state.counters["pending"] = double(f.world->delayedCalls().size());
    // Each call is scheduled once and run once: time per call, both halves included.
    state.counters["per_call"] = benchmark::Counter(double(state.iterations()) * 600 * s.perFrame,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    reportSteadyAllocations(state, *f.world, 120, dt);
}
BENCHMARK(B2_DelayedCalls)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void B3_RoutineResumes(benchmark::State& state) {
    const int n = int(state.range(0));
    Fresh f;
    for (int i = 0; i < n; ++i) {
        auto& c = f.world->createObject("counter").addComponent<RoutineCounter>();
        c.startRoutine(c.tick());
    }
    for (int i = 0; i < 60; ++i) f.world->tick(kDt);
    for (auto _ : state) f.world->tick(kDt);
    state.counters["per_resume"] =
        benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    reportSteadyAllocations(state, *f.world, 120, kDt);
}
BENCHMARK(B3_RoutineResumes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
