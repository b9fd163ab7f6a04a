#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Decoded sound: 16-bit samples, interleaved when stereo. Loaded once per content path
/// (WAV or OGG through libsndfile) and shared by every player that names it.
class AudioClip {
public:
    AudioClip(std::vector<int16_t> samples, int channels, int sampleRate);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// Decodes a sound file; nullptr with `error` set when it cannot be read.
    static std::shared_ptr<AudioClip> loadFile(const std::filesystem::path& file, std::string& error);
    /// A clip of `seconds` of silence (tests, placeholders).
    static std::shared_ptr<AudioClip> silence(float seconds, int sampleRate = 22050);

    /// Duration in seconds.
    float length() const { return length_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    int64_t frames() const { return channels_ > 0 ? int64_t(samples_.size()) / channels_ : 0; }
    const std::vector<int16_t>& samples() const { return samples_; }

private:
    std::vector<int16_t> samples_;
    int channels_;
    int sampleRate_;
    float length_;
};

} // namespace engine
