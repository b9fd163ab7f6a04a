/*
 * Forwards the benchmarks' allocation queries to the engine's Bullet block pool and the shared
 * allocation counter, keeping no count of its own.
 */
#include "bench/physics/BulletAllocations.h"

#include "bench/support/AllocationCounter.h"
#include "engine/physics/BulletBlockPool.h"

namespace physicsbench {

uint64_t bulletAllocations() { return engine::BulletBlockPool::heapAllocations(); }
void installBulletAllocationCounter() { engine::BulletBlockPool::install(); }
uint64_t allHeapAllocations() { return bench::allocationCount(); } // Bullet's are in it

} // namespace physicsbench
