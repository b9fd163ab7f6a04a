#include "bench/physics/BulletAllocations.h"

#include <atomic>
#include <cstdlib>

#include <LinearMath/btAlignedAllocator.h>

#include "bench/support/AllocationCounter.h"

namespace physicsbench {
namespace {
std::atomic<uint64_t> g_bullet{0};
void* countedAlloc(size_t size) {
    g_bullet.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void countedFree(void* p) { std::free(p); }
} // namespace

uint64_t bulletAllocations() { return g_bullet.load(std::memory_order_relaxed); }
void installBulletAllocationCounter() { btAlignedAllocSetCustom(countedAlloc, countedFree); }
uint64_t allHeapAllocations() { return bench::allocationCount() + bulletAllocations(); }

} // namespace physicsbench
