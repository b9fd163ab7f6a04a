#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;

/// Reads a file clip piece by piece, for the mixer's streamed voices (music, spoken lines):
/// only a few hundred milliseconds are ever in memory. A looping stream jumps from the
/// clip's loop end straight to its loop start, so the loop is sample-exact.
///
/// Not thread-safe: one stream is read by one thread at a time (the mixer's streaming thread).
class AudioStream {
public:
    /// Opens the clip's file; `ok()` is false when it cannot be read.
    AudioStream(std::shared_ptr<const AudioClip> clip, bool loop);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    bool ok() const { return file_ != nullptr; }
    /// Fills up to `frames` frames of interleaved samples into `out`; fewer (0 at the end)
    /// once a stream that does not loop has run out.
    size_t read(int16_t* out, size_t frames);
    /// Moves to frame `frame` of the clip (clamped to it).
    void seek(int64_t frame);
    /// The frame the next read starts at.
    int64_t position() const { return position_; }
    const AudioClip& clip() const { return *clip_; }

private:
    std::shared_ptr<const AudioClip> clip_;
    void* file_ = nullptr; ///< SNDFILE
    bool loop_;
    int64_t position_ = 0;
};

} // namespace engine
