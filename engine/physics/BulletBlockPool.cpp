#include "engine/physics/BulletBlockPool.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include <LinearMath/btAlignedAllocator.h>

namespace engine {

namespace {

constexpr size_t kClasses = BulletBlockPool::kLargestPooled / BulletBlockPool::kClassBytes;

/// An idle block: its first bytes link it to the next idle block of its class.
struct Idle {
    Idle* next;
};

struct Pool {
    std::mutex mutex;
    Idle* idle[kClasses + 1] = {}; // by class: blocks of at least class * kClassBytes bytes
    size_t idleBlocks = 0;
    size_t idleBytes = 0;
    std::atomic<uint64_t> heap{0};
};

Pool& pool() {
    static Pool* p = new Pool; // never destroyed: Bullet objects of static lifetime free late
    return *p;
}

/// Every block the pool takes from the heap passes here: a debugger's breakpoint on it shows
/// who makes Bullet allocate.
__attribute__((noinline)) void* fromHeap(size_t bytes) {
    pool().heap.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(bytes);
}

void* bulletAlloc(size_t bytes) { return BulletBlockPool::allocate(bytes); }
void bulletFree(void* block) { BulletBlockPool::release(block); }

// Installed before main, so that every Bullet block of the process goes through the pool.
const bool g_installedAtStart = (BulletBlockPool::install(), true);

} // namespace

void BulletBlockPool::install() {
    static std::once_flag once;
    std::call_once(once, [] {
        Pool& p = pool();
        {
            std::lock_guard<std::mutex> lock(p.mutex);
            for (size_t cls = 1; cls <= kClasses; ++cls)
                for (size_t i = 0; i < prefilledBlocks(cls * kClassBytes); ++i) {
                    auto* idle = static_cast<Idle*>(std::malloc(cls * kClassBytes));
                    if (!idle) break;
                    idle->next = p.idle[cls];
                    p.idle[cls] = idle;
                    ++p.idleBlocks;
                    p.idleBytes += cls * kClassBytes;
                }
        }
        btAlignedAllocSetCustom(bulletAlloc, bulletFree);
    });
}

uint64_t BulletBlockPool::heapAllocations() { return pool().heap.load(std::memory_order_relaxed); }

size_t BulletBlockPool::idleBlocks() {
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.idleBlocks;
}

void* BulletBlockPool::allocate(size_t bytes) {
    Pool& p = pool();
    const size_t cls = bytes == 0 ? 1 : (bytes + kClassBytes - 1) / kClassBytes;
    if (cls <= kClasses) {
        std::lock_guard<std::mutex> lock(p.mutex);
        if (Idle* block = p.idle[cls]) {
            p.idle[cls] = block->next;
            --p.idleBlocks;
            p.idleBytes -= cls * kClassBytes;
            return block;
        }
    }
    return fromHeap(cls <= kClasses ? cls * kClassBytes : bytes);
}

void BulletBlockPool::release(void* block) {
    if (!block) return;
    // The heap knows the block's size: at least what was asked for, so the class it falls in
    // (rounded down) never hands out more than the block holds.
    const size_t cls = malloc_usable_size(block) / kClassBytes;
    Pool& p = pool();
    if (cls >= 1 && cls <= kClasses) {
        std::lock_guard<std::mutex> lock(p.mutex);
        if (p.idleBytes + cls * kClassBytes <= kMaxPooledBytes) {
            auto* idle = static_cast<Idle*>(block);
            idle->next = p.idle[cls];
            p.idle[cls] = idle;
            ++p.idleBlocks;
            p.idleBytes += cls * kClassBytes;
            return;
        }
    }
    std::free(block);
}

} // namespace engine
