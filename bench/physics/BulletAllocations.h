#pragma once
#include <cstdint>

namespace physicsbench {
/// Blocks Bullet took from the heap since the start: everything btAlignedAlloc could not
/// serve from engine::BulletBlockPool's recycled blocks.
uint64_t bulletAllocations();
/// Makes sure the pool serves Bullet before any Bullet object exists (it installs itself at
/// start-up; this only says so where a benchmark begins).
void installBulletAllocationCounter();
/// Every heap allocation so far: ours through operator new, and Bullet's own.
uint64_t allHeapAllocations();
} // namespace physicsbench
