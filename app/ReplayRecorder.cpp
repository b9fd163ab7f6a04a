/*
 * Collects a run in memory and writes it out at the end. Two observers append input events and
 * console lines stamped with framesDone_, which afterFrame advances while it appends that frame's
 * hash. start comes first, afterFrame follows each frame, and finish detaches the observers before
 * it writes. The observers hold this, so the recorder must stay at one address while it listens.
 */
#include "app/ReplayRecorder.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "app/AutomationConsole.h"
#include "engine/core/StateHash.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace {

/// The event kinds the game's input reads; none of them carries a pointer.
std::string hexBytes(const void* data, size_t size) {
    static const char* digits = "0123456789abcdef";
    const auto* p = static_cast<const unsigned char*>(data);
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        // High half first: the byte 0x4f becomes "4f".
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

} // namespace

ReplayRecorder::ReplayRecorder(std::filesystem::path file, ReplayFile header)
    : path_(std::move(file)), data_(std::move(header)) {}

ReplayRecorder::~ReplayRecorder() { stop(); }

void ReplayRecorder::start() {
    listening_ = true;
    engine::Input::setEventObserver([this](const SDL_Event& e) {
        if (!ReplayFile::recordable(e.type)) return;
        SDL_Event copy;
        std::memset(&copy, 0, sizeof copy);
        std::memcpy(&copy, &e, sizeof copy);
        copy.common.timestamp = 0; // wall-clock time plays no part
        data_.events.push_back({framesDone_, hexBytes(&copy, sizeof copy)});
    });
    AutomationConsole::setLineObserver([this](std::string_view line) { data_.console.push_back({framesDone_, std::string(line)}); });
}

void ReplayRecorder::stop() {
    // finish and the destructor both come here; the flag makes the second call do nothing, so
    // observers set since then stay in place.
    if (!listening_) return;
    listening_ = false;
    engine::Input::setEventObserver({});
    AutomationConsole::setLineObserver({});
}

void ReplayRecorder::afterFrame(const engine::World& world, uint64_t framesDone) {
    framesDone_ = framesDone;
    const bool checkpoint = framesDone % ReplayFile::kCheckpointEvery == 0;
    const uint64_t h = engine::StateHash::of(world, checkpoint ? &roots_ : nullptr);
    data_.hashes.push_back(ReplayFile::fold(h));
    if (checkpoint) {
        ReplayFile::Checkpoint cp;
        cp.frame = framesDone;
        for (uint64_t r : roots_) cp.roots.push_back(ReplayFile::fold(r));
        data_.checkpoints.push_back(std::move(cp));
    }
}

bool ReplayRecorder::finish(const engine::World& world, uint64_t frames, std::string& error) {
    stop();
    data_.frames = frames;
    // afterFrame has already stored this checkpoint when frames is a multiple; with an interval of
    // 60, a run of 150 frames would have 60 and 120 and gain 150 here.
    if (frames > 0 && frames % ReplayFile::kCheckpointEvery != 0) {
        // The last frame too, so a difference near the end still names its object.
        engine::StateHash::of(world, &roots_);
        ReplayFile::Checkpoint cp;
        cp.frame = frames;
        for (uint64_t r : roots_) cp.roots.push_back(ReplayFile::fold(r));
        data_.checkpoints.push_back(std::move(cp));
    }
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    const std::string text = data_.text();
    out.write(text.data(), std::streamsize(text.size()));
    // Closing flushes the buffer, so the test below also catches a failure that shows only at the
    // last write.
    out.close();
    if (!out) {
        error = "cannot write " + path_.string();
        return false;
    }
    return true;
}
