/*
 * Recycles coroutine frames through per-thread free lists, one for each size class. take() pops a
 * frame or allocates one, and give() pushes it back under the class of the same byte count. Under
 * AddressSanitizer every frame goes to the heap instead, where reuse cannot hide a use after free,
 * and counters track what a pool would have served.
 */
#include "engine/core/RoutineFramePool.h"

#include <atomic>
#include <new>

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooling = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif
#else
constexpr bool kPooling = true;
#endif

struct FreeFrame {
    FreeFrame* next;
};

// kLargest must be a multiple of kStep, or classOf(kLargest) would index past the last list.
constexpr std::size_t kClasses = RoutineFramePool::kLargest / RoutineFramePool::kStep;

/// The free lists run through the idle frames themselves: keeping a frame costs nothing.
struct Lists {
    FreeFrame* heads[kClasses] = {};
    std::size_t idle = 0;
    ~Lists() {
        for (FreeFrame*& head : heads)
            while (head) {
                FreeFrame* next = head->next;
                ::operator delete(head);
                head = next;
            }
    }
};

thread_local Lists t_lists;

/// Without pooling, the idle frames a pool would hold, per size class, and the takes they
/// would have served (summed over the threads).
thread_local std::size_t t_virtualIdle[kClasses] = {};
std::atomic<std::size_t> g_unpooledReuses{0};

// Sizes 1 to kStep give class 0 and kStep + 1 gives class 1. Zero would wrap around, so callers
// rule it out first.
std::size_t classOf(std::size_t bytes) { return (bytes + RoutineFramePool::kStep - 1) / RoutineFramePool::kStep - 1; }

} // namespace

void* RoutineFramePool::take(std::size_t bytes) {
    if (bytes == 0 || bytes > kLargest) return ::operator new(bytes);
    if (!kPooling) {
        if (std::size_t& idle = t_virtualIdle[classOf(bytes)]; idle > 0) {
            --idle;
            g_unpooledReuses.fetch_add(1, std::memory_order_relaxed);
        }
        return ::operator new(bytes);
    }
    const std::size_t k = classOf(bytes);
    if (FreeFrame* f = t_lists.heads[k]) {
        t_lists.heads[k] = f->next;
        --t_lists.idle;
        return f;
    }
    // Allocates the full size of the class, not `bytes`, so that the frame fits any later request
    // of that class.
    return ::operator new((k + 1) * kStep);
}

void RoutineFramePool::give(void* frame, std::size_t bytes) noexcept {
    if (!frame) return;
    if (!kPooling || bytes == 0 || bytes > kLargest) {
        if (!kPooling && bytes > 0 && bytes <= kLargest) ++t_virtualIdle[classOf(bytes)];
        ::operator delete(frame);
        return;
    }
    const std::size_t k = classOf(bytes);
    auto* f = static_cast<FreeFrame*>(frame);
    // The link overwrites the frame's first bytes, so the coroutine state in it must already be
    // destroyed.
    f->next = t_lists.heads[k];
    t_lists.heads[k] = f;
    ++t_lists.idle;
}

std::size_t RoutineFramePool::unpooledReuses() { return g_unpooledReuses.load(std::memory_order_relaxed); }

} // namespace engine
