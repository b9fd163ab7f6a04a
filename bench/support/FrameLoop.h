#pragma once
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "engine/core/World.h"

namespace bench {

/// The timed loop of a frame benchmark: one world tick of `dt` per iteration, with the heap
/// allocations of each tick counted into the "allocs_per_frame" counter.
inline void tickFrames(benchmark::State& state, engine::World& world, float dt = 1.0f / 60.0f) {
    uint64_t frames = 0, allocations = 0;
    for (auto _ : state) {
        AllocationScope scope;
        world.tick(dt);
        allocations += scope.count();
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(frames ? frames : 1);
}

} // namespace bench
