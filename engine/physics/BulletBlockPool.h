#pragma once
#include <cstddef>
#include <cstdint>

namespace engine {

/// Bullet's heap. A running Bullet world frees and takes small blocks again all the time: a
/// body that leaves and re-enters the world gets a new broadphase proxy and tree nodes, and a
/// proxy that stops or starts moving is moved between the broadphase's two trees with a new
/// node. The pool keeps each small block Bullet frees (by size, in 16-byte classes up to
/// 1 KiB) and hands it out again, so a steady frame reaches the heap only when Bullet's peak
/// grows. Larger blocks, and blocks beyond `kMaxPooledBytes` kept idle, go back to the heap.
///
/// Installed once per process (at start-up, before any Bullet object; the first PhysicsWorld
/// makes sure); safe from any thread (the background loader builds worlds too). A block that
/// Bullet took before the pool existed is still freed correctly: its class comes from the
/// size the heap reports for it.
class BulletBlockPool {
public:
    static constexpr size_t kClassBytes = 16;
    static constexpr size_t kLargestPooled = 1024;
    static constexpr size_t kMaxPooledBytes = size_t(64) << 20; ///< idle bytes kept at most
    /// The pool starts with blocks waiting in every class (about 2.2 MB in all), so that the
    /// first busy moments of a level (new contact pairs, their algorithms, manifold lists and
    /// the tree walks' stacks: each pair with a compound body keeps a 544-byte one) find
    /// them: this many of a class of `bytes`. Level 40, its drones among the buildings, holds
    /// about 55 such stacks and 170 blocks of 96 bytes at its peak.
    static constexpr size_t prefilledBlocks(size_t bytes) { return bytes <= 128 ? 256 : 64; }

    /// Routes Bullet's btAlignedAlloc through the pool. Idempotent.
    static void install();
    /// Blocks taken from the heap for Bullet since the start (new pooled blocks and large ones).
    static uint64_t heapAllocations();
    /// Blocks idle in the pool now.
    static size_t idleBlocks();

    /// What Bullet calls (public so that a test can drive them directly).
    static void* allocate(size_t bytes);
    static void release(void* block);
};

} // namespace engine
