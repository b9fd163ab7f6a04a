#pragma once
#include <cstddef>

namespace engine {

/// Where routine coroutine frames live. A finished routine's frame is kept on a free list of
/// its size class (64-byte steps up to kLargest bytes) and handed to the next routine of that
/// size, so starting a routine in a steady frame does not touch the heap once the game has
/// run each kind of routine. Larger frames, and every frame in a sanitizer build (so that
/// use after free is still caught), go straight to the heap. One pool per thread.
class RoutineFramePool {
public:
    static constexpr std::size_t kStep = 64;
    static constexpr std::size_t kLargest = 4096;

    static void* take(std::size_t bytes);
    static void give(void* frame, std::size_t bytes) noexcept;
    /// In a sanitizer build: how many frames this process took from the heap that the pool
    /// would have served from a free list (it keeps the counts a pool would); 0 elsewhere.
    /// Allocation counts of steady play leave these out, so that they say what a player's
    /// build does.
    static std::size_t unpooledReuses();
};

} // namespace engine
