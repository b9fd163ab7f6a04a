// Bullet's blocks: recycled by size class, never smaller than asked for, large ones straight
// back to the heap, and Bullet's own allocations routed through the pool.
#include <malloc.h>

#include <cstdlib>

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include "engine/physics/BulletBlockPool.h"

using engine::BulletBlockPool;

namespace {
class BlockSize : public ::testing::TestWithParam<size_t> {};
} // namespace

TEST_P(BlockSize, AFreedBlockServesTheNextRequestOfItsClassAndHoldsIt) {
    BulletBlockPool::install();
    const size_t bytes = GetParam();
    void* first = BulletBlockPool::allocate(bytes);
    ASSERT_NE(first, nullptr);
    EXPECT_GE(malloc_usable_size(first), bytes);
    static_cast<char*>(first)[bytes - 1] = 1; // the whole request is usable
    BulletBlockPool::release(first);
    const uint64_t heap = BulletBlockPool::heapAllocations();
    void* again = BulletBlockPool::allocate(bytes);
    EXPECT_GE(malloc_usable_size(again), bytes);
    if (bytes <= BulletBlockPool::kLargestPooled) {
        EXPECT_EQ(again, first);
        EXPECT_EQ(BulletBlockPool::heapAllocations(), heap);
    } else {
        EXPECT_EQ(BulletBlockPool::heapAllocations(), heap + 1); // large: the heap's own
    }
    BulletBlockPool::release(again);
}
INSTANTIATE_TEST_SUITE_P(Sizes, BlockSize, ::testing::Values(1, 15, 16, 17, 100, 544, 1024, 1025, 5000));

TEST(BulletBlockPool, ABlockTheHeapGaveBeforeThePoolIsFreedIntoTheClassItFills) {
    BulletBlockPool::install();
    void* plain = std::malloc(40); // as if Bullet had taken it before the pool existed
    const size_t usable = malloc_usable_size(plain);
    BulletBlockPool::release(plain);
    // It serves a request of its class (rounded down), never one it is too small for.
    const size_t cls = usable / BulletBlockPool::kClassBytes * BulletBlockPool::kClassBytes;
    void* block = BulletBlockPool::allocate(cls);
    EXPECT_EQ(block, plain);
    EXPECT_GE(malloc_usable_size(block), cls);
    BulletBlockPool::release(block);
}

TEST(BulletBlockPool, BulletsOwnAllocationsGoThroughIt) {
    BulletBlockPool::install();
    void* a = btAlignedAlloc(200, 16);
    btAlignedFree(a);
    const uint64_t heap = BulletBlockPool::heapAllocations();
    void* b = btAlignedAlloc(200, 16);
    EXPECT_EQ(b, a);
    EXPECT_EQ(BulletBlockPool::heapAllocations(), heap);
    btAlignedFree(b);
}
