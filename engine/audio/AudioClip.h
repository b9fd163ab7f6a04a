#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

/// A sound: WAV or OGG through libsndfile, or samples made in code. Loaded once per content
/// path and shared by every player that names it.
///
/// Loading reads the file's header only (channels, rate, length, loop points): a scene that
/// names forty spoken lines opens in microseconds, and a headless run never decodes a sample.
/// Short clips decode on first use (or earlier, on the audio layer's decoder thread); long
/// clips (music, spoken lines: longer than `kStreamAbove`) are never decoded whole: the mixer
/// streams them from the file.
class AudioClip {
public:
    static constexpr float kStreamAbove = 3.0f; ///< s; longer file clips stream

    /// A clip made in code (tests, placeholders): decoded already, never streamed.
    AudioClip(std::vector<int16_t> samples, int channels, int sampleRate);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// Reads a sound file's header; nullptr with `error` set when it cannot be read.
    static std::shared_ptr<AudioClip> loadFile(const std::filesystem::path& file, std::string& error);
    /// A clip of `seconds` of silence (tests, placeholders).
    static std::shared_ptr<AudioClip> silence(float seconds, int sampleRate = 22050);

    /// Duration in seconds, from the header.
    float length() const { return length_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    int64_t frames() const { return frames_; }
    /// The looped part, in frames: [loopStart, loopEnd). A file names it in its comment tag
    /// ("loopstart=N loopend=M"); otherwise the whole clip loops.
    int64_t loopStart() const { return loopStart_; }
    int64_t loopEnd() const { return loopEnd_; }
    /// Where a looping voice is, `seconds` after it started at the beginning: the intro
    /// before the loop plays once, then the loop repeats.
    double loopedPlace(double seconds) const;

    /// The file it comes from (empty for a clip made in code).
    const std::filesystem::path& file() const { return file_; }
    /// True for a long file clip that the mixer streams instead of decoding.
    bool streamed() const { return streamed_; }
    /// The whole clip's samples, interleaved when stereo: decodes on the first call (any
    /// thread; a second caller waits for the first). A file that fails to decode gives none.
    const std::vector<int16_t>& samples() const;
    /// True once the samples are in memory.
    bool decoded() const { return decoded_.load(std::memory_order_acquire); }
    /// How many file clips have been decoded whole since the start (any thread): a headless
    /// level start keeps it at 0.
    static int wholeDecodes();

private:
    AudioClip() = default;
    void decode() const;

    std::filesystem::path file_;
    int channels_ = 1;
    int sampleRate_ = 22050;
    int64_t frames_ = 0;
    int64_t loopStart_ = 0;
    int64_t loopEnd_ = 0;
    float length_ = 0;
    bool streamed_ = false;
    mutable std::vector<int16_t> samples_;
    mutable std::once_flag decodeOnce_;
    mutable std::atomic<bool> decoded_{false};
};

} // namespace engine
