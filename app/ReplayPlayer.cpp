/*
 * Feeds a recorded run back into the game frame by frame and compares state hashes as it goes.
 * Before each tick it runs the console lines that are due, lets the platform process its events,
 * then injects the recorded input events; after the tick it hashes the world. Live input stays
 * blocked for the whole loop, so every way out of the loop has to pass the line that unblocks it.
 */
#include "app/ReplayPlayer.h"

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/AutomationConsole.h"
#include "app/Platform.h"
#include "engine/core/StateHash.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace {

/// Lines that only pace a script or look at the game: a replay keeps its own pace.
bool pacingOrLooking(std::string_view line) {
    // Without a space find returns npos and substr keeps the whole line, so both "wait 30" and
    // "quit" yield their first word.
    const std::string_view word = line.substr(0, line.find(' '));
    return word == "wait" || word == "frames" || word == "quit" || word == "screenshot" || word.rfind("expect-", 0) == 0;
}

} // namespace

int ReplayPlayer::play(engine::World& world, Platform& platform, std::FILE* out) {
    AutomationConsole console(world, &platform);
    engine::Input::setLiveEventsBlocked(true);
    // These indexes only move forward, so the three recorded lists must be in ascending frame
    // order.
    size_t nextLine = 0, nextEvent = 0, nextCheckpoint = 0;
    // Frames count from 1 here, so 0 can mean that no difference has been found.
    uint64_t firstBad = 0;
    std::vector<uint64_t> roots;
    int status = 0;
    uint64_t done = 0;
    for (; done < file_.frames; ++done) {
        // A stamp is the number of frames already finished: a line stamped 5 runs when done is 5,
        // before the sixth tick.
        for (; nextLine < file_.console.size() && file_.console[nextLine].frame <= done; ++nextLine) {
            const std::string& line = file_.console[nextLine].text;
            if (pacingOrLooking(line)) continue;
            std::string output;
            console.execute(line, output);
        }
        if (!platform.processEvents(world)) {
            std::fprintf(out, "replay: the game ended after %llu frames; the recording ran %llu\n", (unsigned long long)done,
                         (unsigned long long)file_.frames);
            status = 1;
            break;
        }
        for (; nextEvent < file_.events.size() && file_.events[nextEvent].frame <= done; ++nextEvent) {
            SDL_Event e;
            std::string why; // checked when the file was read
            if (ReplayFile::decodeEvent(file_.events[nextEvent].text, e, why)) engine::Input::replayEvent(e);
        }
        world.tick(file_.fixedDt);
        const uint64_t frame = done + 1;
        while (nextCheckpoint < file_.checkpoints.size() && file_.checkpoints[nextCheckpoint].frame < frame) ++nextCheckpoint;
        const bool checkpoint = nextCheckpoint < file_.checkpoints.size() && file_.checkpoints[nextCheckpoint].frame == frame;
        const uint32_t h = ReplayFile::fold(engine::StateHash::of(world, checkpoint ? &roots : nullptr));
        platform.endFrame(world);
        // hashes is indexed from 0, so frame 1 is checked against hashes[0]; only the first
        // mismatch is printed.
        if (!firstBad && h != file_.hashes[done]) {
            firstBad = frame;
            std::fprintf(out, "replay: frame %llu differs from the recording (state hash %08x, recorded %08x)\n",
                         (unsigned long long)frame, h, file_.hashes[done]);
        }
        if (firstBad && checkpoint) {
            const auto& recorded = file_.checkpoints[nextCheckpoint].roots;
            const auto now = world.roots();
            if (recorded.size() != roots.size()) {
                std::fprintf(out, "replay: at frame %llu the scene has %zu root objects, the recording %zu\n",
                             (unsigned long long)frame, roots.size(), recorded.size());
            } else {
                for (size_t i = 0; i < roots.size(); ++i)
                    if (ReplayFile::fold(roots[i]) != recorded[i]) {
                        std::fprintf(out, "replay: first object that differs (at frame %llu): %s\n",
                                     (unsigned long long)frame, now[i]->path().c_str());
                        break;
                    }
            }
            // Playback ends at this checkpoint even when every root agrees again and no object was
            // named.
            status = 1;
            break;
        }
    }
    // Console lines at the run's last frame count (they ran after the last hash) change
    // nothing a recording checks, so they are not played.
    if (firstBad) status = 1;
    engine::Input::setLiveEventsBlocked(false);
    if (status == 0)
        std::fprintf(out, "replay: %llu frames match the recording\n", (unsigned long long)file_.frames);
    return status;
}
