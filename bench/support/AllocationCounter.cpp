/*
 * Replaces the global operator new and delete with versions over malloc and free that add one to a
 * shared atomic counter per request. Readers take that running total, adjusted by two engine
 * pools' own figures, and subtract an earlier reading to get the cost of a stretch of code.
 */
#include "bench/support/AllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/RoutineFramePool.h"
#include "engine/physics/BulletBlockPool.h"

namespace {
std::atomic<uint64_t> g_allocations{0};
std::atomic<bool> g_trace{false};

// Runs inside operator new, so nothing here may allocate through new, or it would recurse. Relaxed
// order suffices because the counter guards no other data.
void count(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_trace.load(std::memory_order_relaxed)) bench::allocationTraced(n);
}
} // namespace

namespace bench {
uint64_t allocationCount() {
    // A sanitizer build gives every routine frame to the heap; those a player's build takes
    // from its pool are left out.
    return g_allocations.load(std::memory_order_relaxed) + engine::BulletBlockPool::heapAllocations() -
           engine::RoutineFramePool::unpooledReuses();
}
void setAllocationTrace(bool on) { g_trace.store(on, std::memory_order_relaxed); }
// Kept out of line so that a debugger's breakpoint on it sees every traced allocation.
__attribute__((noinline)) void allocationTraced(std::size_t bytes) { asm volatile("" ::"r"(bytes)); }
} // namespace bench

void* operator new(std::size_t n) {
    count(n);
    // malloc(0) may return null, which would be taken for failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Forwards without counting, since the scalar form already counts the request.
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    count(n);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return ::operator new(n, t); }
void* operator new(std::size_t n, std::align_val_t a) {
    count(n);
    const std::size_t align = std::max<std::size_t>(std::size_t(a), sizeof(void*));
    // The size is rounded up to a multiple of the alignment: 20 bytes at 16 become (20 + 15) / 16
    // * 16 = 32.
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return ::operator new(n, a); }
// Memory from aligned_alloc goes back through plain free, so the alignment is not needed.
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
