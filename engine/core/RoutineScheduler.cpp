/*
 * Drives coroutines from their start through each wait to their release. start() puts the frame in
 * a slot and runs it; when it suspends, the awaitable files a wait under the routine's id, and
 * resume() later picks up the waits that are ready and calls run() again. Slots are reused, so
 * run() and stop() first check the id's generation. run() is the one place that enters a
 * coroutine, and it frees the slot when the routine has finished, failed or been stopped
 * meanwhile.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/GameComponent.h"
#include "engine/core/Guard.h"

namespace engine {
namespace {
RoutineScheduler* g_current = nullptr;
struct TimedLater {
    template <class T>
    bool operator()(const T& a, const T& b) const {
        // The standard heap keeps its greatest element in front, so "later" as the order puts the
        // earliest due time there. Equal times fall back to seq, which resumes them in the order
        // they were made.
        return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
};
} // namespace

RoutineScheduler* RoutineScheduler::current() { return g_current; }
void RoutineScheduler::setCurrent(RoutineScheduler* s) { g_current = s; }

RoutineScheduler::~RoutineScheduler() {
    clear();
    if (g_current == this) g_current = nullptr;
}

void RoutineScheduler::clear() {
    // Slots stay in the vector with a raised generation, so ids handed out earlier remain stale.
    for (uint32_t i = 1; i < slots_.size(); ++i)
        if (slots_[i].handle) release(i);
    timed_.clear();
    realTimed_.clear();
    nextFrame_.clear();
    predicates_.clear();
}

bool RoutineScheduler::valid(RoutineId id) const {
    // A routine asked to stop counts as invalid at once, even while its frame is still on the
    // stack.
    return id.slot > 0 && id.slot < slots_.size() && slots_[id.slot].generation == id.generation &&
           slots_[id.slot].handle && !slots_[id.slot].stopRequested;
}

bool RoutineScheduler::running(RoutineId id) const { return valid(id); }

RoutineId RoutineScheduler::start(Routine routine, GameComponent& owner) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    uint32_t slot;
    // 0 means the free list is empty, which works because slot 0 is never handed out.
    if (freeHead_) {
        slot = freeHead_;
        freeHead_ = slots_[slot].nextFree;
    } else {
        slot = uint32_t(slots_.size());
        slots_.push_back(Slot{});
    }
    Slot& s = slots_[slot];
    s.handle = h;
    s.owner = owner.handle();
    s.running = false;
    s.stopRequested = false;
    RoutineId id{slot, s.generation};
    // The promise must know its scheduler and id before the first run, as the awaitables read both
    // from it.
    h.promise().scheduler = this;
    h.promise().id = id;
    ++live_;
    run(id);
    // A routine that finished without suspending has already lost its slot, so the caller gets an
    // empty id.
    return valid(id) ? id : RoutineId{};
}

void RoutineScheduler::release(uint32_t slot) {
    Slot& s = slots_[slot];
    if (s.handle) {
        s.handle.destroy();
        s.handle = {};
        --live_;
    }
    // The new generation makes every wait still queued for the old routine fail valid(). On
    // wrap-around 0 is skipped, the value a default RoutineId carries.
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    s.stopRequested = false;
    s.running = false;
    s.nextFree = freeHead_;
    freeHead_ = slot;
}

void RoutineScheduler::stop(RoutineId id) {
    if (!valid(id)) return;
    Slot& s = slots_[id.slot];
    if (s.running)
        s.stopRequested = true; // it is on the stack: free it once it suspends
    else
        release(id.slot);
}

void RoutineScheduler::stopAll(const GameComponent& owner) {
    const Handle h = owner.handle();
    for (uint32_t i = 1; i < slots_.size(); ++i)
        if (slots_[i].handle && slots_[i].owner == h) stop(RoutineId{i, slots_[i].generation});
}

void RoutineScheduler::run(RoutineId id) {
    if (!valid(id)) return;
    Slot* s = &slots_[id.slot];
    // No look-up of the owner here: destroying a component stops its routines first
    // (World::destroyNow), so a routine that is still in its slot has a live owner.
    Routine::Handle h = s->handle;
    s->running = true;
    // Restored afterwards because a running routine may start another one, which nests run().
    RoutineScheduler* prev = g_current;
    g_current = this;
    h.resume();
    g_current = prev;
    s = &slots_[id.slot]; // slots_ may have grown while the routine ran
    s->running = false;
    if (h.promise().error) {
        // The exception is copied out and rethrown inside the guard, so it is reported against the
        // owner. The frame, which holds the promise, is released only after that.
        std::exception_ptr e = h.promise().error;
        h.promise().error = nullptr;
        auto* owner = static_cast<GameComponent*>(HandleTable::resolve(s->owner));
        Guard::run(owner, "routine", [&] { std::rethrow_exception(e); });
        release(id.slot);
        return;
    }
    if (h.done() || s->stopRequested) release(id.slot);
}

void RoutineScheduler::pushTimed(std::vector<Timed>& heap, RoutineId id, double due) {
    heap.push_back(Timed{due, seq_++, frame_, id});
    std::push_heap(heap.begin(), heap.end(), TimedLater{});
}

void RoutineScheduler::waitUntilTime(RoutineId id, double due) { pushTimed(timed_, id, due); }
void RoutineScheduler::waitUntilRealTime(RoutineId id, double due) { pushTimed(realTimed_, id, due); }
void RoutineScheduler::waitNextFrame(RoutineId id) { nextFrame_.push_back(Waiting{id, frame_}); }
void RoutineScheduler::waitPredicate(RoutineId id, std::function<bool()> done) {
    predicates_.push_back(Predicate{id, frame_, std::move(done)});
}

void RoutineScheduler::resumeTimed(std::vector<Timed>& heap, double now, uint64_t frame) {
    deferredTimed_.clear();
    while (!heap.empty() && heap.front().due <= now + 1e-6) { // see DelayedCallQueue
        std::pop_heap(heap.begin(), heap.end(), TimedLater{});
        // Copied and popped before run(), since the routine may push a new wait onto this same
        // heap.
        Timed t = heap.back();
        heap.pop_back();
        // With frame 10 running, a wait stamped 10 is set aside and one stamped 9 resumes. Putting
        // it straight back would make this loop find it again without end.
        if (t.frame >= frame) { // made during this phase: next frame
            deferredTimed_.push_back(t);
            continue;
        }
        run(t.id);
    }
    for (const Timed& t : deferredTimed_) {
        heap.push_back(t);
        std::push_heap(heap.begin(), heap.end(), TimedLater{});
    }
}

void RoutineScheduler::resume(double now, double realNow, uint64_t frame) {
    now_ = now;
    realNow_ = realNow;
    frame_ = frame;
    resumeTimed(timed_, now, frame);
    resumeTimed(realTimed_, realNow, frame);

    // The running list was left empty by the last phase, so after the swap new waits collect in
    // nextFrame_ while this loop reads a list that does not grow.
    nextFrameRunning_.swap(nextFrame_);
    for (size_t i = 0; i < nextFrameRunning_.size(); ++i) {
        const Waiting w = nextFrameRunning_[i];
        if (w.frame >= frame) nextFrame_.push_back(w);
        else run(w.id);
    }
    nextFrameRunning_.clear();

    predicatesRunning_.swap(predicates_);
    for (size_t i = 0; i < predicatesRunning_.size(); ++i) {
        // The reference stays good during run(), because new predicate waits go to predicates_ and
        // not to this list.
        Predicate& p = predicatesRunning_[i];
        if (!valid(p.id)) continue;
        bool ready = p.frame < frame;
        if (ready) {
            auto* owner = static_cast<GameComponent*>(HandleTable::resolve(slots_[p.id.slot].owner));
            // Reset first, so a predicate that throws inside the guard leaves it false and is
            // asked again next frame.
            ready = false;
            Guard::run(owner, "routine wait", [&] { ready = p.done(); });
        }
        if (ready) run(p.id);
        else predicates_.push_back(std::move(p));
    }
    predicatesRunning_.clear();
}

// --- awaitables ------------------------------------------------------------------------

void WaitSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    // Counts from the scheduler's clock for this frame: at 10.0 a wait of 0.5 is due at 10.5. If
    // it resumes at 10.52, the next wait counts from 10.52.
    p.scheduler->waitUntilTime(p.id, p.scheduler->now() + double(seconds));
}
void WaitRealSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.scheduler->waitUntilRealTime(p.id, p.scheduler->realNow() + double(seconds));
}
void NextFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.scheduler->waitNextFrame(p.id);
}
void WaitUntil::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    // Copied, since this method is const; the scheduler then holds its own predicate.
    p.scheduler->waitPredicate(p.id, done);
}

} // namespace engine
