/*
 * Describes a sound from its file header and reads the samples in a second, separate pass.
 * loadFile() opens the file, checks the header, works out length and loop points, and closes it
 * again. The first samples() call reopens the file through decode(), once per clip, whichever
 * thread asks. Clips built from samples in memory skip that pass, and loopedPlace() needs only the
 * header values.
 */
#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstring>


namespace engine {
namespace {
// A header claiming hours of sound is refused rather than trusted.
constexpr sf_count_t kMaxFrames = sf_count_t(48000) * 60 * 15;

/// Reads "loopstart=N loopend=M" out of a comment tag; false when it names no loop.
bool parseLoop(const char* comment, int64_t frames, int64_t& start, int64_t& end) {
    // start and end are written only when the whole tag holds. The end is exclusive, so with 1000
    // frames loopend=1000 is accepted and 1001 is refused.
    if (!comment) return false;
    const char* s = std::strstr(comment, "loopstart=");
    const char* e = std::strstr(comment, "loopend=");
    if (!s || !e) return false;
    long long a = -1, b = -1;
    if (std::sscanf(s, "loopstart=%lld", &a) != 1 || std::sscanf(e, "loopend=%lld", &b) != 1) return false;
    if (a < 0 || b <= a || b > frames) return false;
    start = a;
    end = b;
    return true;
}
std::atomic<int> decodes{0};
} // namespace

int AudioClip::wholeDecodes() { return decodes.load(); }

AudioClip::AudioClip(std::vector<int16_t> samples, int channels, int sampleRate)
    : channels_(channels > 0 ? channels : 1), sampleRate_(sampleRate > 0 ? sampleRate : 22050),
      samples_(std::move(samples)) {
    // Integer division drops an incomplete last frame: 5 stereo samples make 2 frames.
    frames_ = int64_t(samples_.size() / size_t(channels_));
    loopEnd_ = frames_;
    length_ = float(double(frames_) / double(sampleRate_));
    // Spends the once flag, so decode() can never replace samples that came from memory.
    std::call_once(decodeOnce_, [] {});
    decoded_ = true;
}

AudioClip::~AudioClip() = default;

double AudioClip::loopedPlace(double seconds) const {
    const double rate = double(sampleRate_);
    const double start = double(loopStart_) / rate, end = double(loopEnd_) / rate;
    // Up to the loop's end the place is simply the time. Past it, with a loop from 1 s to 3 s, 6 s
    // gives 1 + fmod(5, 2) = 2 s. An empty loop gives 0, which also keeps fmod from a zero
    // divisor.
    if (seconds < end || end <= start) return end > start ? seconds : 0.0;
    return start + std::fmod(seconds - start, end - start);
}

std::shared_ptr<AudioClip> AudioClip::loadFile(const std::filesystem::path& file, std::string& error) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!f) {
        error = "cannot read sound " + file.string() + ": " + sf_strerror(nullptr);
        return nullptr;
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 || info.frames < 0) {
        sf_close(f);
        error = "unsupported sound " + file.string() + " (" + std::to_string(info.channels) + " channels)";
        return nullptr;
    }
    if (info.frames > kMaxFrames) {
        sf_close(f);
        error = "sound " + file.string() + " is longer than 15 minutes; cut it";
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->file_ = file;
    clip->channels_ = info.channels;
    clip->sampleRate_ = info.samplerate;
    clip->frames_ = info.frames;
    clip->loopEnd_ = info.frames;
    if (!parseLoop(sf_get_string(f, SF_STR_COMMENT), info.frames, clip->loopStart_, clip->loopEnd_)) {
        clip->loopStart_ = 0;
        clip->loopEnd_ = info.frames;
    }
    clip->length_ = float(double(info.frames) / double(info.samplerate));
    clip->streamed_ = clip->length_ > kStreamAbove;
    sf_close(f);
    return clip;
}

const std::vector<int16_t>& AudioClip::samples() const {
    // The acquire pairs with the release stores in decode(): a thread that sees true also sees
    // samples_ filled.
    if (!decoded_.load(std::memory_order_acquire)) std::call_once(decodeOnce_, [this] { decode(); });
    return samples_;
}

void AudioClip::decode() const {
    decodes.fetch_add(1);
    SF_INFO info{};
    SNDFILE* f = sf_open(file_.string().c_str(), SFM_READ, &info);
    // The buffer below is sized by the channel count of the first header read, so a file that now
    // differs is refused. Failure still counts as decoded and is not retried.
    if (!f || info.channels != channels_) {
        // Runs on any thread, so no log line here: the mixer reports a clip with no samples.
        if (f) sf_close(f);
        decoded_.store(true, std::memory_order_release);
        return;
    }
    std::vector<int16_t> out(size_t(frames_) * size_t(channels_));
    const sf_count_t got = sf_readf_short(f, out.data(), sf_count_t(frames_));
    sf_close(f);
    // A read shorter than the header promised keeps what arrived, while frames() stays at the
    // header's count.
    out.resize(size_t(got > 0 ? got : 0) * size_t(channels_));
    samples_ = std::move(out);
    decoded_.store(true, std::memory_order_release);
}

std::shared_ptr<AudioClip> AudioClip::silence(float seconds, int sampleRate) {
    // Adding a half rounds to the nearest frame: 0.7f s at 22050 Hz is just under 15435 and would
    // otherwise be cut to 15434.
    const size_t n = seconds > 0 ? size_t(double(seconds) * sampleRate + 0.5) : 0;
    return std::make_shared<AudioClip>(std::vector<int16_t>(n, 0), 1, sampleRate);
}

} // namespace engine
