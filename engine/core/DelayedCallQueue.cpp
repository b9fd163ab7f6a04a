#include "engine/core/DelayedCallQueue.h"

#include <algorithm>

#include "engine/core/GameComponent.h"
#include "engine/core/Guard.h"
#include "engine/core/Reflection.h"

namespace engine {

// Frame times are floats summed in a double: 5 frames of 0.02 s fall a hair short of 0.1 s.
// A call due within a microsecond counts as due.
static constexpr double kDueTolerance = 1e-6;

void DelayedCallQueue::schedule(GameComponent& target, const OpInfo& op, double due, uint64_t frame) {
    heap_.push_back(Entry{due, seq_++, frame, target.handle(), &op});
    std::push_heap(heap_.begin(), heap_.end(), Later{});
}

void DelayedCallQueue::cancel(const GameComponent& target, std::string_view op) {
    // Cancelled entries stay in the heap with an empty target and are dropped when due.
    const Handle h = target.handle();
    for (Entry& e : heap_)
        if (e.target == h && (op.empty() || e.op->name == op)) e.target = Handle{};
}

bool DelayedCallQueue::pending(const GameComponent& target, std::string_view op) const {
    const Handle h = target.handle();
    for (const Entry& e : heap_)
        if (e.target == h && (op.empty() || e.op->name == op)) return true;
    return false;
}

void DelayedCallQueue::dropDead() {
    const auto dead = [](const Entry& e) { return HandleTable::resolve(e.target) == nullptr; };
    const size_t before = heap_.size();
    heap_.erase(std::remove_if(heap_.begin(), heap_.end(), dead), heap_.end());
    if (heap_.size() != before) std::make_heap(heap_.begin(), heap_.end(), Later{});
}

void DelayedCallQueue::run(double now, uint64_t frame) {
    deferred_.clear();
    while (!heap_.empty() && heap_.front().due <= now + kDueTolerance) {
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        const Entry e = heap_.back();
        heap_.pop_back();
        if (e.frame >= frame) {
            deferred_.push_back(e);
            continue;
        }
        auto* target = static_cast<GameComponent*>(HandleTable::resolve(e.target));
        if (!target) continue; // destroyed or cancelled
        Guard::run(target, e.op->name, [&] { e.op->call(*target, OpArg{}); });
    }
    for (const Entry& e : deferred_) {
        heap_.push_back(e);
        std::push_heap(heap_.begin(), heap_.end(), Later{});
    }
}

} // namespace engine
