#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/RoutineFramePool.h"

namespace engine {

class RoutineScheduler;

/// Names a started routine; stale once it has finished or was stopped.
struct RoutineId {
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool operator==(const RoutineId&) const = default;
};

/// A resumable operation of a component, written as a C++20 coroutine:
///
///     Routine missions::typeLine() {
///         for (char c : line) { text += c; co_await waitSeconds(0.05f); }
///     }
///
/// It does nothing until started with GameComponent::startRoutine, which runs it up to its
/// first suspension before returning. Awaitables: waitSeconds (game time), waitRealSeconds
/// (unscaled), nextFrame, waitUntil(predicate) and untilDone(load), which are checked frame
/// by frame and so go on while game time is frozen.
class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        RoutineId id;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        // Frames come from the routine pool: starting a routine in a steady frame does not
        // allocate.
        static void* operator new(std::size_t bytes) { return RoutineFramePool::take(bytes); }
        static void operator delete(void* frame, std::size_t bytes) noexcept { RoutineFramePool::give(frame, bytes); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    explicit operator bool() const { return bool(handle_); }
    /// Hands the coroutine frame over (to the scheduler).
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// --- awaitables ---------------------------------------------------------------------------

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> done;
    bool await_ready() const { return done && done(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// Waits `seconds` of scaled game time (held while the time scale is 0).
inline WaitSeconds waitSeconds(float seconds) { return WaitSeconds{seconds}; }
/// Waits `seconds` of real time (goes on while the game is paused).
inline WaitRealSeconds waitRealSeconds(float seconds) { return WaitRealSeconds{seconds}; }
/// Resumes in the next frame's routine phase, whatever the time scale.
inline NextFrame nextFrame() { return NextFrame{}; }
/// Checks `done` once per frame (whatever the time scale) and resumes once it is true.
inline WaitUntil waitUntil(std::function<bool()> done) { return WaitUntil{std::move(done)}; }
/// Waits frame by frame until `load->isDone()`; works for any type with isDone().
template <class Load>
WaitUntil untilDone(std::shared_ptr<Load> load) {
    return WaitUntil{[load] { return !load || load->isDone(); }};
}

} // namespace engine
