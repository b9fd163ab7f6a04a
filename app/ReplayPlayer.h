#pragma once
#include <cstdio>

#include "app/ReplayFile.h"

class Platform;
namespace engine {
class World;
}

/// Plays a recorded run back for `--replay FILE`: the recorded console lines and input
/// events go in at the frames they came in (the live devices are ignored), and after every
/// frame the scene's state hash is checked against the recorded one. At the first frame that
/// differs it plays on to the next checkpoint to name the first root object whose hash
/// differs, prints both and returns 1; 0 when every frame matches. The caller has set up
/// the seed, the step, the scratch store and the first scene from the file.
class ReplayPlayer {
public:
    explicit ReplayPlayer(const ReplayFile& file) : file_(file) {}
    int play(engine::World& world, Platform& platform, std::FILE* out);

private:
    const ReplayFile& file_;
};
