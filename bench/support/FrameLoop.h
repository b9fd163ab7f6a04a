#pragma once
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "engine/core/World.h"

namespace bench {

enum class Allocations { Counted, Forbidden };

/// The timed loop of a frame benchmark: one world tick of `dt` per iteration, with the heap
/// allocations of each tick counted into the "allocs_per_frame" counter (and the frames that
/// allocated into "frames_allocating"). With Allocations::Forbidden a single allocation fails
/// the benchmark with a line saying how many, in how many frames.
inline void tickFrames(benchmark::State& state, engine::World& world, float dt = 1.0f / 60.0f,
                       Allocations rule = Allocations::Counted) {
    const bool trace = std::getenv("FORMSHIFT_ALLOC_TRACE") != nullptr;
    uint64_t frames = 0, allocations = 0, allocatingFrames = 0;
    for (auto _ : state) {
        setAllocationTrace(trace);
        AllocationScope scope;
        world.tick(dt);
        const uint64_t n = scope.count();
        setAllocationTrace(false);
        allocations += n;
        allocatingFrames += n ? 1 : 0;
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(frames ? frames : 1);
    state.counters["frames_allocating"] = double(allocatingFrames);
    if (rule == Allocations::Forbidden && allocations > 0) {
        const std::string what = std::to_string(allocations) + " heap allocations in " +
                                 std::to_string(allocatingFrames) + " of " + std::to_string(frames) +
                                 " frames (FORMSHIFT_ALLOC_TRACE=1 under a debugger shows them)";
        state.SkipWithError(what.c_str());
    }
}

} // namespace bench
