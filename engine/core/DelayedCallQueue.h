#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

class GameComponent;
struct OpInfo;

/// Pending delayed calls of a world, in a heap by due time. The cost of a frame follows
/// the calls that are due, not the calls pending. Calls due in the same frame run in due
/// order, then in scheduling order; a call scheduled during a frame runs no earlier than
/// the next frame's call phase (so a 0 s call runs in the next frame).
class DelayedCallQueue {
public:
    /// Room for this many pending calls is made up front: a busy level schedules without
    /// growing the heap in play.
    static constexpr size_t kReservedCalls = 1024;
    DelayedCallQueue() {
        heap_.reserve(kReservedCalls);
        deferred_.reserve(kReservedCalls / 4);
    }
    void schedule(GameComponent& target, const OpInfo& op, double due, uint64_t frame);
    /// Cancels the target's pending calls of `op` (nullptr: all of them).
    void cancel(const GameComponent& target, std::string_view op);
    bool pending(const GameComponent& target, std::string_view op) const;
    /// Runs every call due at `now` that was scheduled before `frame`.
    void run(double now, uint64_t frame);
    /// Entries in the queue, including those of targets destroyed since they were scheduled
    /// (skipped when due; dropDead() removes them at once).
    size_t size() const { return heap_.size(); }
    /// Removes the calls whose target is gone (a scene change does this, so that a long
    /// delay of an unloaded scene holds nothing until it would have run).
    void dropDead();
    void clear() { heap_.clear(); }

private:
    struct Entry {
        double due;
        uint64_t seq;
        uint64_t frame;
        Handle target;
        const OpInfo* op;
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
    };
    std::vector<Entry> heap_;
    std::vector<Entry> deferred_;
    uint64_t seq_ = 0;
};

} // namespace engine
