#include "engine/audio/AudioClip.h"

#include <sndfile.h>

namespace engine {

AudioClip::AudioClip(std::vector<int16_t> samples, int channels, int sampleRate)
    : samples_(std::move(samples)), channels_(channels > 0 ? channels : 1), sampleRate_(sampleRate > 0 ? sampleRate : 22050) {
    length_ = float(double(samples_.size() / channels_) / double(sampleRate_));
}

AudioClip::~AudioClip() = default;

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
    // Whole clips are decoded into memory: a header claiming hours of sound is refused
    // rather than allocated.
    constexpr sf_count_t kMaxFrames = sf_count_t(48000) * 60 * 15;
    if (info.frames > kMaxFrames) {
        sf_close(f);
        error = "sound " + file.string() + " is longer than 15 minutes; stream it or cut it";
        return nullptr;
    }
    std::vector<int16_t> samples(size_t(info.frames) * size_t(info.channels));
    const sf_count_t got = sf_readf_short(f, samples.data(), info.frames);
    sf_close(f);
    samples.resize(size_t(got > 0 ? got : 0) * size_t(info.channels));
    return std::make_shared<AudioClip>(std::move(samples), info.channels, info.samplerate);
}

std::shared_ptr<AudioClip> AudioClip::silence(float seconds, int sampleRate) {
    const size_t n = seconds > 0 ? size_t(double(seconds) * sampleRate + 0.5) : 0;
    return std::make_shared<AudioClip>(std::vector<int16_t>(n, 0), 1, sampleRate);
}

} // namespace engine
