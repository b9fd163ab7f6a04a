#pragma once
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio/AudioStream.h"

namespace engine {

class AudioClip;

/// The audio layer's one background thread, running while a sound device is open. It
/// decodes short clips ahead of their first play (so the main thread does not), and keeps
/// every streamed voice's OpenAL queue filled from its file, a few chunks ahead.
///
/// The main thread only hands it work and takes it back (under one short lock); it never
/// decodes a streamed clip. A steady frame allocates nothing here: stream slots, their
/// OpenAL buffers and sample scratch are made when the worker starts.
class AudioWorker {
public:
    static constexpr int kStreams = 8;          ///< streamed voices at once
    static constexpr int kBuffersPerStream = 4; ///< queued chunks per stream
    static constexpr int kChunkFrames = 4096;   ///< frames per chunk (93 ms at 44.1 kHz)

    AudioWorker() = default;
    ~AudioWorker();
    AudioWorker(const AudioWorker&) = delete;
    AudioWorker& operator=(const AudioWorker&) = delete;

    /// Starts the thread (with the device's context current); idempotent.
    void start();
    /// Ends every stream and joins the thread; idempotent.
    void stop();
    bool running() const { return thread_.joinable(); }

    /// Decodes `clip` soon, on the worker (nothing when it is decoded already or streamed).
    void prefetch(std::shared_ptr<const AudioClip> clip);

    /// Streams `clip` into OpenAL source `source` from `startFrame`; the worker opens the
    /// file, queues the first chunks and starts the source unless `paused`. -1 when every
    /// stream slot is taken.
    int addStream(unsigned source, std::shared_ptr<const AudioClip> clip, bool loop, int64_t startFrame, bool paused);
    /// Ends a stream: its source stops and is left with no buffer, ready for reuse.
    void removeStream(int slot);
    /// Holds or resumes a stream's source (the worker does not restart a held one).
    void setPaused(int slot, bool paused);
    /// Waits until the worker has done one full pass (tests).
    void sync();

private:
    struct Stream {
        bool used = false;
        bool opened = false;
        bool paused = false;
        bool finished = false; ///< the file ran out (a stream that does not loop)
        unsigned source = 0;
        std::array<unsigned, kBuffersPerStream> buffers{};
        std::shared_ptr<const AudioClip> clip;
        bool loop = false;
        int64_t startFrame = 0;
        std::unique_ptr<AudioStream> reader;
    };
    void run();
    void service(Stream& s);
    bool fill(Stream& s, unsigned buffer);

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable passDone_;
    bool quit_ = false;
    uint64_t passes_ = 0;
    std::array<Stream, kStreams> streams_;
    std::deque<std::weak_ptr<const AudioClip>> prefetch_;
    std::vector<int16_t> scratch_;
};

} // namespace engine
