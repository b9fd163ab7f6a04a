#pragma once
#include <cstddef>
#include <cstdint>

namespace bench {

/// Heap allocations since the start of the program: through the global operator new (linking
/// bench_support replaces operator new/delete with counting versions) and Bullet's own, the
/// blocks engine::BulletBlockPool had to take from the heap. In a sanitizer build, the routine
/// frames a player's build would take from engine::RoutineFramePool are left out.
uint64_t allocationCount();

/// While on, every counted allocation also calls allocationTraced(): break on that function in
/// a debugger to see who allocates (the frame benchmarks turn it on for their timed frames
/// when FORMSHIFT_ALLOC_TRACE is set in the environment), e.g.
///   FORMSHIFT_ALLOC_TRACE=1 gdb -batch -ex 'break bench::allocationTraced' \
///     -ex 'commands' -ex 'silent' -ex 'bt 12' -ex 'continue' -ex 'end' -ex run --args BENCH
/// prints a stack per allocation. Bullet's blocks taken from the heap are not traced: break
/// on BulletBlockPool's fromHeap instead (its first argument is the size).
void setAllocationTrace(bool on);
void allocationTraced(std::size_t bytes);

/// Counts the allocations made while it is alive.
class AllocationScope {
public:
    AllocationScope() : start_(allocationCount()) {}
    uint64_t count() const { return allocationCount() - start_; }

private:
    uint64_t start_;
};

} // namespace bench
