/*
 * Runs one thread that decodes queued clips and keeps OpenAL sources fed from files. Callers fill
 * a slot in streams_ or push to prefetch_ under mutex_ and signal wake_; run() works through both
 * in passes, where service() opens a new stream or refills the chunks its source has played. The
 * worker touches the slots, and the scratch buffer they share, only with mutex_ held. start() must
 * come first: without a thread, prefetch() ignores clips and addStream() returns -1.
 */
#include "engine/audio/AudioWorker.h"

#include <AL/al.h>

#include <chrono>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"

namespace engine {
namespace {
// Chunks are 93 ms long: waking every 20 ms refills a drained chunk long before the queue of
// four (370 ms) runs dry, even when a frame or a decode stalls the machine for a while.
constexpr auto kPassEvery = std::chrono::milliseconds(20);
} // namespace

AudioWorker::~AudioWorker() { stop(); }

void AudioWorker::start() {
    if (thread_.joinable()) return;
    // Two samples per frame, 8192 in all, so a full stereo chunk fits.
    scratch_.assign(size_t(kChunkFrames) * 2, 0);
    for (auto& s : streams_) {
        s = Stream{};
        alGenBuffers(kBuffersPerStream, s.buffers.data());
    }
    quit_ = false;
    thread_ = std::thread([this] { run(); });
}

void AudioWorker::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    // Joined with the lock released, since the worker must take mutex_ again to leave its wait and
    // see quit_.
    thread_.join();
    // OpenAL will not delete a buffer still queued on a source, so the streams let go of theirs
    // first.
    for (int i = 0; i < kStreams; ++i) removeStream(i);
    for (auto& s : streams_) {
        alDeleteBuffers(kBuffersPerStream, s.buffers.data());
        s.buffers.fill(0);
    }
    prefetch_.clear();
}

void AudioWorker::prefetch(std::shared_ptr<const AudioClip> clip) {
    if (!clip || clip->decoded() || clip->streamed() || !thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        prefetch_.push_back(clip);
    }
    wake_.notify_one();
}

int AudioWorker::addStream(unsigned source, std::shared_ptr<const AudioClip> clip, bool loop, int64_t startFrame,
                           bool paused) {
    if (!thread_.joinable() || !clip) return -1;
    std::lock_guard lock(mutex_);
    for (int i = 0; i < kStreams; ++i) {
        Stream& s = streams_[i];
        if (s.used) continue;
        s.used = true;
        s.opened = false;
        s.finished = false;
        s.paused = paused;
        s.source = source;
        s.clip = std::move(clip);
        s.loop = loop;
        s.startFrame = startFrame;
        wake_.notify_one();
        return i;
    }
    return -1;
}

void AudioWorker::removeStream(int slot) {
    if (slot < 0 || slot >= kStreams) return;
    std::lock_guard lock(mutex_);
    Stream& s = streams_[slot];
    if (!s.used) return;
    if (s.source) {
        alSourceStop(s.source);
        alSourcei(s.source, AL_BUFFER, 0); // unqueues every chunk
    }
    s.used = s.opened = false;
    s.source = 0;
    s.reader.reset();
    s.clip.reset();
}

void AudioWorker::setPaused(int slot, bool paused) {
    if (slot < 0 || slot >= kStreams) return;
    std::lock_guard lock(mutex_);
    Stream& s = streams_[slot];
    // alSourcePlay on a playing source restarts it, so an unchanged state must not reach the calls
    // below.
    if (!s.used || s.paused == paused) return;
    s.paused = paused;
    if (!s.opened) return;
    if (paused) alSourcePause(s.source);
    else alSourcePlay(s.source);
}

void AudioWorker::sync() {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) return;
    // A pass may be under way already, decoding outside the lock. From passes_ 7 the target is 9:
    // pass 8 may have begun before this call, pass 9 cannot have.
    const uint64_t target = passes_ + 2;
    wake_.notify_one();
    passDone_.wait_for(lock, std::chrono::seconds(2), [&] { return passes_ >= target || quit_; });
}

bool AudioWorker::fill(Stream& s, unsigned buffer) {
    const size_t got = s.reader->read(scratch_.data(), size_t(kChunkFrames));
    if (got == 0) return false;
    const int channels = s.clip->channels();
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, scratch_.data(),
                 ALsizei(got * size_t(channels) * sizeof(int16_t)), s.clip->sampleRate());
    alSourceQueueBuffers(s.source, 1, &buffer);
    return true;
}

void AudioWorker::service(Stream& s) {
    if (!s.opened) {
        s.opened = true;
        s.reader = std::make_unique<AudioStream>(s.clip, s.loop);
        if (!s.reader->ok()) {
            s.finished = true;
            return;
        }
        s.reader->seek(s.startFrame);
        // A source with a plain buffer attached rejects queued ones, so it is cleared first.
        alSourcei(s.source, AL_BUFFER, 0);
        // A clip of 10000 frames, played once from frame 0, fills 4096, 4096 and 1808; the fourth
        // fill gets nothing and marks the stream finished, but the three queued chunks still play.
        for (unsigned b : s.buffers)
            if (!fill(s, b)) {
                s.finished = true;
                break;
            }
        if (!s.paused) alSourcePlay(s.source);
        return;
    }
    if (s.finished || !s.reader->ok()) return;
    ALint processed = 0;
    alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(s.source, 1, &b);
        if (!fill(s, b)) {
            s.finished = true;
            break;
        }
    }
    // A late pass lets the queue run dry and OpenAL stops the source: start it again.
    ALint state = 0, queued = 0;
    alGetSourcei(s.source, AL_SOURCE_STATE, &state);
    alGetSourcei(s.source, AL_BUFFERS_QUEUED, &queued);
    if (state == AL_STOPPED && queued > 0 && !s.paused && !s.finished) alSourcePlay(s.source);
}

void AudioWorker::run() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
        while (!prefetch_.empty() && !quit_) {
            // The queue holds weak pointers: a clip freed before its turn is skipped, and this one
            // stays alive while it decodes.
            auto clip = prefetch_.front().lock();
            prefetch_.pop_front();
            if (!clip) continue;
            lock.unlock();
            (void)clip->samples(); // decodes, outside the lock
            lock.lock();
        }
        for (auto& s : streams_)
            if (s.used) service(s);
        ++passes_;
        passDone_.notify_all();
        // The wait releases mutex_, which lets other threads change slots between passes.
        wake_.wait_for(lock, kPassEvery);
    }
}

} // namespace engine
