/*
 * Runs saves on a background thread through a queue of one slot. submit() fills the slot and wakes
 * loop(), which writes with the lock released and stores the outcome for drain() to hand over. One
 * mutex guards the slot, the flags and the outcomes.
 */
#include "engine/core/StoreWriter.h"

#include <utility>

namespace engine {

StoreWriter::StoreWriter(WriteFn write) : write_(std::move(write)), thread_([this] { loop(); }) {}

StoreWriter::~StoreWriter() {
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void StoreWriter::submit(Job job) {
    {
        std::lock_guard lock(m_);
        queued_ = std::move(job);
    }
    wake_.notify_all();
}

void StoreWriter::discardQueued() {
    std::lock_guard lock(m_);
    queued_.reset();
}

std::vector<StoreWriter::Outcome> StoreWriter::drain(bool wait) {
    std::unique_lock lock(m_);
    if (wait) idle_.wait(lock, [&] { return !queued_ && !busy_; });
    return std::exchange(outcomes_, {});
}

void StoreWriter::loop() {
    std::unique_lock lock(m_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || queued_; });
        // stop_ alone does not end the loop: a job still queued is written first.
        if (!queued_) return; // stopping with nothing left to write
        Job job = std::move(*queued_);
        queued_.reset();
        // Set before unlocking, so a waiting drain() does not take the emptied slot for finished
        // work.
        busy_ = true;
        lock.unlock();
        Outcome outcome = write_(job);
        lock.lock();
        busy_ = false;
        outcomes_.push_back(std::move(outcome));
        idle_.notify_all();
    }
}

} // namespace engine
