#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {

class GameComponent;

/// Runs the world's routines. Each routine sits in a slot with a generation; waits refer
/// to (slot, generation), so a stopped routine's waits are simply ignored.
///
/// Resume order within the routine phase: due timed waits (game time, then real time) in
/// due order, then next-frame waits in the order they were made, then predicate waits in
/// the order they were made. A wait made during the phase resumes no earlier than the next
/// frame, so a routine that waits 0 s in a loop cannot hang the frame.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Takes the routine, binds it to its owner and runs it to its first suspension.
    RoutineId start(Routine routine, GameComponent& owner);
    void stop(RoutineId id);
    /// Stops every routine owned by this component.
    void stopAll(const GameComponent& owner);
    bool running(RoutineId id) const;
    /// Routines alive (not finished, not stopped).
    size_t count() const { return live_; }

    /// Sets the clocks that new waits count from (the world calls it at the start of a frame).
    void setClock(double now, double realNow, uint64_t frame) { now_ = now; realNow_ = realNow; frame_ = frame; }
    /// The routine phase of one frame. `now` is the game clock, `realNow` the real clock.
    void resume(double now, double realNow, uint64_t frame);
    /// Stops everything (world teardown).
    void clear();

    // Called by the awaitables from inside a resume.
    void waitUntilTime(RoutineId id, double due);
    void waitUntilRealTime(RoutineId id, double due);
    void waitNextFrame(RoutineId id);
    void waitPredicate(RoutineId id, std::function<bool()> done);

    /// The scheduler of the world that is running now (what awaitables talk to).
    static RoutineScheduler* current();
    static void setCurrent(RoutineScheduler* s);

    double now() const { return now_; }
    double realNow() const { return realNow_; }

private:
    struct Slot {
        Routine::Handle handle;
        uint32_t generation = 1;
        Handle owner;             ///< the owning component
        bool running = false;     ///< inside resume right now
        bool stopRequested = false;
        uint32_t nextFree = 0;
    };
    struct Timed {
        double due;
        uint64_t seq;
        uint64_t frame;
        RoutineId id;
    };
    struct Waiting {
        RoutineId id;
        uint64_t frame;
    };
    struct Predicate {
        RoutineId id;
        uint64_t frame;
        std::function<bool()> done;
    };
    void run(RoutineId id);
    void release(uint32_t slot);
    bool valid(RoutineId id) const;
    void pushTimed(std::vector<Timed>& heap, RoutineId id, double due);
    void resumeTimed(std::vector<Timed>& heap, double now, uint64_t frame);

    std::vector<Slot> slots_{Slot{}}; // slot 0 unused
    uint32_t freeHead_ = 0;
    size_t live_ = 0;
    uint64_t seq_ = 0;
    uint64_t frame_ = 0;
    double now_ = 0, realNow_ = 0;
    std::vector<Timed> timed_, realTimed_, deferredTimed_;
    std::vector<Waiting> nextFrame_, nextFrameRunning_;
    std::vector<Predicate> predicates_, predicatesRunning_;
};

} // namespace engine
