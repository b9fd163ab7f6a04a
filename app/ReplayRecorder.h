#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ReplayFile.h"

namespace engine {
class World;
}

/// Records a run for `--record FILE`: from start() on it keeps every input event the game
/// takes in and every console line that runs, each with the number of frames run so far,
/// and after each frame the hash of the scene's state (and every kCheckpointEvery frames the
/// hash of each root object). finish() writes the file.
class ReplayRecorder {
public:
    /// `header` holds the seed, the step, the first scene, the store and the content hash.
    ReplayRecorder(std::filesystem::path file, ReplayFile header);
    ~ReplayRecorder();

    void start();
    /// After frame `framesDone` (1 for the first frame).
    void afterFrame(const engine::World& world, uint64_t framesDone);
    /// Stops listening and writes the file; false with `error` set when it cannot be written.
    bool finish(const engine::World& world, uint64_t frames, std::string& error);

private:
    void stop();
    std::filesystem::path path_;
    ReplayFile data_;
    uint64_t framesDone_ = 0;
    bool listening_ = false;
    std::vector<uint64_t> roots_;
};
