/*
 * Reads interleaved 16-bit samples from a clip's file through libsndfile. The constructor opens
 * the file, seek() sets the starting frame, and read() advances from there. position_ and the
 * file's own cursor must agree, so a loop wraps through seek(), which sets both.
 */
#include "engine/audio/AudioStream.h"

#include <sndfile.h>

#include <algorithm>

#include "engine/audio/AudioClip.h"

namespace engine {

AudioStream::AudioStream(std::shared_ptr<const AudioClip> clip, bool loop) : clip_(std::move(clip)), loop_(loop) {
    if (!clip_ || clip_->file().empty()) return;
    SF_INFO info{};
    SNDFILE* f = sf_open(clip_->file().string().c_str(), SFM_READ, &info);
    // Callers size their buffers by the clip's channel count, so a file that disagrees with it is
    // refused.
    if (f && info.channels != clip_->channels()) {
        sf_close(f);
        f = nullptr;
    }
    file_ = f;
}

AudioStream::~AudioStream() {
    if (file_) sf_close(static_cast<SNDFILE*>(file_));
}

void AudioStream::seek(int64_t frame) {
    if (!file_) return;
    position_ = std::clamp<int64_t>(frame, 0, clip_->frames());
    sf_seek(static_cast<SNDFILE*>(file_), sf_count_t(position_), SEEK_SET);
}

size_t AudioStream::read(int16_t* out, size_t frames) {
    if (!file_) return 0;
    auto* f = static_cast<SNDFILE*>(file_);
    const int channels = clip_->channels();
    const int64_t end = loop_ ? clip_->loopEnd() : clip_->frames();
    size_t done = 0;
    while (done < frames) {
        if (position_ >= end) {
            if (!loop_ || clip_->loopEnd() <= clip_->loopStart()) break;
            seek(clip_->loopStart());
        }
        // With a loop end of 10000 and position 8192, a request for 4096 frames reads 1808 here,
        // wraps, and takes the other 2288 from the loop start.
        const size_t want = size_t(std::min<int64_t>(int64_t(frames - done), end - position_));
        const sf_count_t got = sf_readf_short(f, out + done * size_t(channels), sf_count_t(want));
        if (got <= 0) {
            // The file is shorter than its header said: treat the end as reached.
            if (!loop_ || position_ == clip_->loopStart()) break;
            position_ = end;
            continue;
        }
        position_ += got;
        done += size_t(got);
    }
    return done;
}

} // namespace engine
