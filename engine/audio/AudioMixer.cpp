#include "engine/audio/AudioMixer.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"

namespace engine {
namespace {
// OpenAL is right-handed with -z forward; our world is left-handed with +z forward.
inline void toAl(const Vec3& v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}
inline float safeVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
inline float safePitch(float p) { return std::isfinite(p) && p > 0 ? p : 0.0f; }
} // namespace

AudioMixer& AudioMixer::get() {
    // Never destroyed: OpenAL's own teardown at exit must not race ours.
    static AudioMixer* mixer = [] {
        auto* m = new AudioMixer();
        StaticState::onReset([m] { m->reset(); });
        return m;
    }();
    return *mixer;
}

AudioMixer::~AudioMixer() { closeDevice(); }

bool AudioMixer::openDevice() {
    if (device_) return true;
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev) {
        Log::write("audio: no sound device, running silent");
        return false;
    }
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        Log::write("audio: cannot start the sound device, running silent");
        return false;
    }
    device_ = dev;
    context_ = ctx;
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return true;
}

void AudioMixer::closeDevice() {
    if (!device_) return;
    for (auto& v : voices_)
        if (v.source) {
            alSourceStop(v.source);
            alDeleteSources(1, &v.source);
            v.source = 0;
        }
    for (auto& b : buffers_) alDeleteBuffers(1, &b.buffer);
    buffers_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
    device_ = context_ = nullptr;
}

double AudioMixer::now(const Voice& v) const {
    return v.settings.gameTime ? GameTime::time() : GameTime::realTime();
}

float AudioMixer::place(const Voice& v) const {
    const double t = double(v.startPlace) + (now(v) - v.startClock) * double(v.settings.pitch);
    const double len = v.clip ? double(v.clip->length()) : 0.0;
    if (v.settings.loop && len > 0) return float(std::fmod(t, len));
    return float(std::min(t, len));
}

bool AudioMixer::ended(const Voice& v) const {
    if (!v.used) return true;
    if (!v.clip || v.clip->length() <= 0) return true;
    if (v.settings.loop) return false;
    const double t = double(v.startPlace) + (now(v) - v.startClock) * double(v.settings.pitch);
    return t >= double(v.clip->length());
}

AudioMixer::Voice* AudioMixer::find(VoiceId id) {
    if (!id || id.index >= voices_.size()) return nullptr;
    Voice& v = voices_[id.index];
    return v.used && v.generation == id.generation ? &v : nullptr;
}

const AudioMixer::Voice* AudioMixer::find(VoiceId id) const {
    return const_cast<AudioMixer*>(this)->find(id);
}

unsigned AudioMixer::bufferFor(const std::shared_ptr<AudioClip>& clip) {
    for (auto& b : buffers_)
        if (b.key == clip.get() && !b.clip.expired()) return b.buffer;
    ALuint buf = 0;
    alGenBuffers(1, &buf);
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buf, format, clip->samples().data(), ALsizei(clip->samples().size() * sizeof(int16_t)),
                 clip->sampleRate());
    buffers_.push_back(Buffer{clip, clip.get(), buf});
    return buf;
}

void AudioMixer::applySource(Voice& v) {
    if (!v.source) return;
    alSourcef(v.source, AL_GAIN, v.settings.volume);
    alSourcef(v.source, AL_PITCH, std::max(v.settings.pitch, 0.01f));
    alSourcei(v.source, AL_LOOPING, v.settings.loop ? AL_TRUE : AL_FALSE);
    alSourcei(v.source, AL_SOURCE_RELATIVE, v.settings.spatial ? AL_FALSE : AL_TRUE);
    // Full volume within a few units, fading with distance: a scene seen from a follow
    // camera stays audible across the screen.
    alSourcef(v.source, AL_REFERENCE_DISTANCE, 5.0f);
    alSourcef(v.source, AL_MAX_DISTANCE, 250.0f);
    float p[3] = {0, 0, 0};
    if (v.settings.spatial) toAl(v.settings.position, p);
    alSourcefv(v.source, AL_POSITION, p);
}

VoiceId AudioMixer::start(const std::shared_ptr<AudioClip>& clip, const VoiceSettings& settings) {
    if (!clip) return {};
    // Without an audio system nobody sweeps ended voices each frame: do it here before growing.
    if (free_.empty() && voices_.size() >= 64)
        for (auto& v : voices_)
            if (v.used && ended(v)) release(v);
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = uint32_t(voices_.size());
        voices_.emplace_back();
    }
    Voice& v = voices_[index];
    v.used = true;
    v.generation = v.generation + 1 == 0 ? 1 : v.generation + 1;
    v.clip = clip;
    v.settings = settings;
    v.settings.volume = safeVolume(settings.volume);
    v.settings.pitch = safePitch(settings.pitch);
    v.startClock = now(v);
    v.startPlace = 0;
    v.sourcePaused = false;
    if (device_ && clip->frames() > 0) {
        alGenSources(1, &v.source);
        alSourcei(v.source, AL_BUFFER, ALint(bufferFor(clip)));
        applySource(v);
        if (v.settings.pitch > 0) alSourcePlay(v.source);
    }
    return VoiceId{index, v.generation};
}

size_t AudioMixer::voiceCount() const {
    size_t n = 0;
    for (const auto& v : voices_) n += v.used ? 1 : 0;
    return n;
}

void AudioMixer::release(Voice& v) {
    if (v.source) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
        v.source = 0;
    }
    v.clip.reset();
    v.used = false;
    free_.push_back(uint32_t(&v - voices_.data()));
}

void AudioMixer::stop(VoiceId id) {
    if (Voice* v = find(id)) release(*v);
}

bool AudioMixer::playing(VoiceId id) const {
    const Voice* v = find(id);
    return v && !ended(*v);
}

float AudioMixer::time(VoiceId id) const {
    const Voice* v = find(id);
    return v && !ended(*v) ? place(*v) : 0.0f;
}

const VoiceSettings* AudioMixer::settings(VoiceId id) const {
    const Voice* v = find(id);
    return v ? &v->settings : nullptr;
}

void AudioMixer::setVolume(VoiceId id, float volume) {
    if (Voice* v = find(id)) {
        v->settings.volume = safeVolume(volume);
        if (v->source) alSourcef(v->source, AL_GAIN, v->settings.volume);
    }
}

void AudioMixer::setPitch(VoiceId id, float pitch) {
    Voice* v = find(id);
    if (!v) return;
    // Rebase the clock so the place in the clip is continuous across the change.
    v->startPlace = ended(*v) ? v->clip->length() : place(*v);
    v->startClock = now(*v);
    v->settings.pitch = safePitch(pitch);
    if (v->source) {
        alSourcef(v->source, AL_PITCH, std::max(v->settings.pitch, 0.01f));
        if (v->settings.pitch <= 0) alSourcePause(v->source);
        else if (!v->sourcePaused) alSourcePlay(v->source);
    }
}

void AudioMixer::setPosition(VoiceId id, Vec3 position) {
    Voice* v = find(id);
    if (!v || !math::finite(position)) return;
    v->settings.position = position;
    if (v->source && v->settings.spatial) {
        float p[3];
        toAl(position, p);
        alSourcefv(v->source, AL_POSITION, p);
    }
}

void AudioMixer::setListener(const Vec3& position, const Quat& rotation) {
    if (!math::finite(position) || !math::finite(rotation)) return;
    listenerPosition_ = position;
    listenerRotation_ = rotation;
    if (!device_) return;
    float p[3];
    toAl(position, p);
    alListenerfv(AL_POSITION, p);
    float fwd[3], up[3];
    toAl(rotation * Vec3(0, 0, 1), fwd);
    toAl(rotation * Vec3(0, 1, 0), up);
    const float orientation[6] = {fwd[0], fwd[1], fwd[2], up[0], up[1], up[2]};
    alListenerfv(AL_ORIENTATION, orientation);
}

void AudioMixer::update() {
    const bool frozen = GameTime::scale() <= 0;
    for (auto& v : voices_) {
        if (!v.used) continue;
        if (ended(v)) {
            release(v);
            continue;
        }
        if (v.source && v.settings.gameTime && frozen != v.sourcePaused) {
            v.sourcePaused = frozen;
            if (frozen) alSourcePause(v.source);
            else if (v.settings.pitch > 0) alSourcePlay(v.source);
        }
    }
    if (!buffers_.empty())
        std::erase_if(buffers_, [](Buffer& b) {
            if (!b.clip.expired()) return false;
            alDeleteBuffers(1, &b.buffer);
            return true;
        });
}

int AudioMixer::activeVoices() const {
    int n = 0;
    for (auto& v : voices_)
        if (v.used && !ended(v)) ++n;
    return n;
}

void AudioMixer::stopAll() {
    for (auto& v : voices_)
        if (v.used) release(v);
}

void AudioMixer::reset() {
    // Voices are kept (released) so that ids handed out before stay stale.
    stopAll();
    closeDevice();
}

} // namespace engine
