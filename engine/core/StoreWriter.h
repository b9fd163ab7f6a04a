#pragma once
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

/// The thread that does the store's end-of-frame saves, so that a frame never waits for the
/// disk (an fsync can take many milliseconds). It holds at most one save in hand and one
/// queued; a newer queued save replaces an older one, since it holds the latest values. It
/// never logs: the main thread reads the outcomes and reports them.
class StoreWriter {
public:
    struct Job {
        std::filesystem::path file;
        std::string text;
        long crashAfterBytes = -1; ///< test hook, passed on to the write
    };
    struct Outcome {
        bool ok = true;
        std::string error;   ///< why the save failed
        std::string warning; ///< a save that worked, with a part that did not (the backup)
    };
    /// What a save does with a job, on the writer thread.
    using WriteFn = std::function<Outcome(const Job&)>;

    explicit StoreWriter(WriteFn write);
    /// Writes a queued save before stopping (it holds the latest values).
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    void submit(Job job);
    /// Drops a save that has not started yet.
    void discardQueued();
    /// The outcomes of saves finished since the last call; with `wait`, first waits until
    /// nothing is queued or being written.
    std::vector<Outcome> drain(bool wait);

private:
    void loop();

    WriteFn write_;
    std::mutex m_;
    std::condition_variable wake_, idle_;
    std::optional<Job> queued_;
    bool busy_ = false;
    bool stop_ = false;
    std::vector<Outcome> outcomes_;
    std::thread thread_; // last: starts once the members above exist
};

} // namespace engine
