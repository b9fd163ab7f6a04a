#pragma once
#include <cstdint>

namespace physicsbench {
/// Allocations Bullet made through btAlignedAlloc since the start; counting is switched on
/// by installBulletAllocationCounter() before any Bullet object exists.
uint64_t bulletAllocations();
void installBulletAllocationCounter();
/// Every heap allocation so far: ours through operator new, and Bullet's own.
uint64_t allHeapAllocations();
} // namespace physicsbench
