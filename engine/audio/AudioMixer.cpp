/*
 * Plays clips as voices whose place is worked out from a clock, so that a voice advances and ends
 * the same way with or without an OpenAL source. Starting a voice fills a slot in a reused table
 * and returns an id with a generation, which later calls look up. Each update sweeps ended voices,
 * moves the speech duck, recomputes gains and then shares out the limited number of heard places
 * by rank. Voices that win a place borrow a source from a pool; the others run on unheard and can
 * come back at the right moment.
 */
#include "engine/audio/AudioMixer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/StaticState.h"

namespace engine {
namespace {
// OpenAL is right-handed with -z forward; our world is left-handed with +z forward.
inline void toAl(const Vec3& v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}
// A NaN or infinite volume becomes silence, since clamp alone would let NaN through into gains and
// ranks.
inline float safeVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
// Negative and non-finite pitches become 0, which stops the voice's clock: it stays where it is
// and its source is held.
inline float safePitch(float p) { return std::isfinite(p) && p > 0 ? p : 0.0f; }

constexpr float kInaudible = 1e-3f;   ///< gain below which a voice gives up its place (-60 dB)
constexpr float kHeardBonus = 1.25f;  ///< a heard voice keeps its place against one up to 2 dB louder
constexpr float kDuckDown = 0.15f;    ///< s for music to fall to the duck when speech starts
constexpr float kDuckUp = 0.8f;       ///< s for music to come back after the speech
constexpr int kSourcePool = 64;
constexpr size_t kLimitedGroups = 8;  ///< groups with a limit of their own the voice limit tells apart       ///< OpenAL sources made when the device opens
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

AudioMixer::AudioMixer() {
    voices_.reserve(128);
    order_.reserve(128);
    free_.reserve(128);
    sources_.reserve(256);
}

AudioMixer::~AudioMixer() { closeDevice(); }

// Can be called again after a failure: nothing is kept until both device and context exist, and
// meanwhile voices run on the clock alone.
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
    // Distance is the mixer's own business (it decides which voices are heard); OpenAL
    // only places the sound left and right.
    alDistanceModel(AL_NONE);
    sources_.resize(kSourcePool);
    alGenSources(kSourcePool, sources_.data());
    // If the whole batch cannot be made the pool starts empty, and realize() makes sources one at
    // a time as voices need them.
    if (alGetError() != AL_NO_ERROR) sources_.clear();
    worker_.start();
    // Voices started while silent get their sources now.
    for (auto& v : voices_)
        if (v.used && v.heard && !v.source) {
            // realize() returns at once for a voice already marked heard, so the mark is cleared
            // first.
            v.heard = false;
            realize(v);
        }
    return true;
}

// Voices stay used and keep their heard mark, which is how openDevice() finds the ones to give
// sources to again. A voice's source is out of the pool while borrowed, so the two sets are
// deleted separately.
void AudioMixer::closeDevice() {
    if (!device_) return;
    // The worker feeds sources it was handed, so it must stop before they are deleted.
    worker_.stop();
    for (auto& v : voices_)
        if (v.source) {
            alSourceStop(v.source);
            alDeleteSources(1, &v.source);
            v.source = 0;
            v.stream = -1;
        }
    if (!sources_.empty()) alDeleteSources(ALsizei(sources_.size()), sources_.data());
    sources_.clear();
    // Buffers go after the sources, because OpenAL refuses to delete a buffer still attached to
    // one, and before the context they belong to.
    for (auto& b : buffers_) alDeleteBuffers(1, &b.buffer);
    buffers_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
    device_ = context_ = nullptr;
}

// Game time stands still when the game is frozen, real time does not; startClock must come from
// the same clock as this.
double AudioMixer::now(const Voice& v) const {
    return v.settings.gameTime ? GameTime::time() : GameTime::realTime();
}

// Seconds into the clip, neither wrapped nor clamped. Started at 2 with pitch 1.5, a voice is at 2
// + 4 * 1.5 = 8 after four seconds. A held voice stays at startPlace.
double AudioMixer::rawPlace(const Voice& v) const {
    if (v.held) return double(v.startPlace);
    return double(v.startPlace) + (now(v) - v.startClock) * double(v.settings.pitch);
}

// The place as heard: a loop is wrapped by the clip, a one-shot stops at the clip's length.
float AudioMixer::place(const Voice& v) const {
    const double t = rawPlace(v);
    const double len = v.clip ? double(v.clip->length()) : 0.0;
    if (v.settings.loop && len > 0) return float(v.clip->loopedPlace(t));
    return float(std::min(t, len));
}

// A loop over a clip with some length does not end by itself. A one-shot ends by the clock, not by
// the state of its source, so unheard and silent voices end on time too.
bool AudioMixer::ended(const Voice& v) const {
    if (!v.used) return true;
    if (!v.clip || v.clip->length() <= 0) return true;
    if (v.settings.loop) return false;
    return rawPlace(v) >= double(v.clip->length());
}

// An id goes stale when its slot is released or reused, and then gives nullptr. The pointer is
// into voices_, so it must not be kept across a start(), which may grow the vector.
AudioMixer::Voice* AudioMixer::find(VoiceId id) {
    if (!id || id.index >= voices_.size()) return nullptr;
    Voice& v = voices_[id.index];
    return v.used && v.generation == id.generation ? &v : nullptr;
}

const AudioMixer::Voice* AudioMixer::find(VoiceId id) const {
    return const_cast<AudioMixer*>(this)->find(id);
}

// Inverse distance, with a linear fade to zero over the last fifth of the range. With min 2 and
// max 12 the fade begins at 10: distance 4 gives 2/4 = 0.5, and distance 11 gives 2/11 halved by
// the fade, about 0.09.
float AudioMixer::attenuation(float distance, float minDistance, float maxDistance) {
    if (!std::isfinite(distance)) return 0.0f;
    minDistance = std::max(minDistance, 0.01f);
    if (distance <= minDistance) return 1.0f;
    if (maxDistance <= minDistance || distance >= maxDistance) return 0.0f;
    float g = minDistance / distance;
    const float fadeFrom = minDistance + 0.8f * (maxDistance - minDistance);
    if (distance > fadeFrom) g *= (maxDistance - distance) / (maxDistance - fadeFrom);
    return g;
}

// The duck applies to music and ambience even when a voice opts out of its bus gain.
float AudioMixer::mixGain(const Voice& v) const {
    float g = v.settings.volume * (v.settings.busGain ? buses_[size_t(v.settings.bus)].gain : 1.0f);
    if (v.settings.bus == AudioBus::Music || v.settings.bus == AudioBus::Ambience) g *= duck_;
    if (v.settings.spatial)
        g *= attenuation(glm::length(v.settings.position - listenerPosition_), v.settings.minDistance,
                         v.settings.maxDistance);
    return g;
}

// One step of priority outweighs any loudness, as the loudness part is capped below 16: priority 1
// at gain 0.01 ranks 16.01, while a heard voice of priority 0 at full gain ranks 1.25.
float AudioMixer::rank(const Voice& v) const {
    // Priority first, then loudness (a heard voice a little favoured, so that two voices of
    // one loudness do not trade places every frame).
    return float(v.settings.priority) * 16.0f + std::min(v.gain * (v.heard ? kHeardBonus : 1.0f), 15.0f);
}

// One buffer is shared by all voices of a clip. The expiry test matters because a new clip can be
// allocated at the address of a freed one, and the key alone would then return the old sound. The
// first call for a clip may decode it here.
unsigned AudioMixer::bufferFor(const std::shared_ptr<AudioClip>& clip) {
    for (auto& b : buffers_)
        if (b.key == clip.get() && !b.clip.expired()) return b.buffer;
    const auto& samples = clip->samples();
    if (samples.empty() && clip->frames() > 0) Log::write("audio: cannot decode " + clip->file().string() + "; it plays as silence");
    ALuint buf = 0;
    alGenBuffers(1, &buf);
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buf, format, samples.data(), ALsizei(samples.size() * sizeof(int16_t)), clip->sampleRate());
    // Samples are interleaved, so 44100 samples in stereo are 22050 frames; loop points are
    // counted in frames.
    const int64_t frames = int64_t(samples.size()) / clip->channels();
    if ((clip->loopStart() > 0 || clip->loopEnd() < frames) && clip->loopEnd() <= frames &&
        alIsExtensionPresent("AL_SOFT_loop_points")) {
        const ALint points[2] = {ALint(clip->loopStart()), ALint(clip->loopEnd())};
        alBufferiv(buf, AL_LOOP_POINTS_SOFT, points);
    }
    buffers_.push_back(Buffer{clip, clip.get(), buf});
    return buf;
}

// Skips the OpenAL call for changes too small to hear; appliedGain is what the source last
// received.
void AudioMixer::applyGain(Voice& v) {
    if (!v.source || std::abs(v.gain - v.appliedGain) < 1e-4f) return;
    alSourcef(v.source, AL_GAIN, v.gain);
    v.appliedGain = v.gain;
}

void AudioMixer::applySource(Voice& v) {
    if (!v.source) return;
    // No real gain is negative, so this forces the next call to send the gain to a source that may
    // hold another voice's.
    v.appliedGain = -1;
    applyGain(v);
    // A pitch of 0 is carried out by holding the source, so OpenAL is never given less than 0.01.
    alSourcef(v.source, AL_PITCH, std::max(v.settings.pitch, 0.01f));
    // A stream loops itself, at its loop points.
    alSourcei(v.source, AL_LOOPING, v.settings.loop && v.stream < 0 ? AL_TRUE : AL_FALSE);
    // A voice that is not spatial sits at the origin relative to the listener, so it stays centred
    // wherever the listener goes.
    alSourcei(v.source, AL_SOURCE_RELATIVE, v.settings.spatial ? AL_FALSE : AL_TRUE);
    float p[3] = {0, 0, 0};
    if (v.settings.spatial) toAl(v.settings.position, p);
    alSourcefv(v.source, AL_POSITION, p);
}

// Gives a voice a heard place and, if there is a device, a source set to where its clock says it
// is. The voice must have a clip. It counts as heard even without a source, so the limit works the
// same when silent.
void AudioMixer::realize(Voice& v) {
    if (v.heard) return;
    v.heard = true;
    if (!device_ || v.clip->frames() <= 0) return;
    if (sources_.empty()) {
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR || !s) return; // heard on the clock only
        sources_.push_back(s);
    }
    v.source = sources_.back();
    sources_.pop_back();
    const bool hold = v.held || v.settings.pitch <= 0 || (v.settings.gameTime && GameTime::scale() <= 0);
    // Remembers the frozen state the source was set up for, so update() acts only when that state
    // changes.
    v.sourcePaused = v.settings.gameTime && GameTime::scale() <= 0;
    const float at = place(v);
    v.stream = -1;
    if (v.clip->streamed()) {
        // A source with a static buffer attached refuses queued ones, so a buffer left by an
        // earlier voice is removed.
        alSourcei(v.source, AL_BUFFER, 0);
        v.stream = worker_.addStream(v.source, v.clip, v.settings.loop,
                                     int64_t(double(at) * v.clip->sampleRate()), hold);
    }
    // Also the way out when the worker takes no stream: the clip is then decoded whole. The choice
    // must be settled before applySource(), which reads `stream` to set looping.
    if (v.stream < 0) alSourcei(v.source, AL_BUFFER, ALint(bufferFor(v.clip)));
    applySource(v);
    if (v.stream < 0) {
        if (at > 0) alSourcef(v.source, AL_SEC_OFFSET, at);
        if (!hold) alSourcePlay(v.source);
    }
}

// Takes away the heard place and returns the source to the pool. The clock is not touched, so a
// later realize() picks the sound up where it would have been.
void AudioMixer::virtualize(Voice& v) {
    v.heard = false;
    if (!v.source) return;
    if (v.stream >= 0) worker_.removeStream(v.stream);
    else {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
    }
    v.stream = -1;
    sources_.push_back(v.source);
    v.source = 0;
}

// Returns an empty id for a null clip. Otherwise the voice exists even if it gets no heard place,
// and a later update() may give it one.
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
        // The index lists are kept as large as the voice table, so release() and rebalance() can
        // fill them without allocating.
        if (order_.capacity() < voices_.capacity()) order_.reserve(voices_.capacity());
        if (free_.capacity() < voices_.capacity()) free_.reserve(voices_.capacity());
    }
    Voice& v = voices_[index];
    v.used = true;
    v.heard = false;
    v.held = false;
    // Reusing a slot changes its generation, which makes older ids stale. Zero is skipped on
    // wrap-around, so no id given out carries generation 0.
    v.generation = v.generation + 1 == 0 ? 1 : v.generation + 1;
    v.clip = clip;
    v.settings = settings;
    v.settings.volume = safeVolume(settings.volume);
    v.settings.pitch = safePitch(settings.pitch);
    if (!math::finite(v.settings.position)) v.settings.position = Vec3(0);
    v.startClock = now(v);
    v.startPlace = std::isfinite(settings.startAt) ? std::clamp(settings.startAt, 0.0f, clip->length()) : 0.0f;
    if (v.settings.loop && v.startPlace > 0) v.startPlace = float(clip->loopedPlace(v.startPlace));
    v.sourcePaused = false;
    v.stream = -1;
    v.source = 0;
    v.gain = mixGain(v);
    // Voices outside the limit are heard at once and take no part in the count below or in
    // rebalance().
    if (!limited(v)) {
        realize(v);
    } else if (v.gain > kInaudible) {
        // At the limit the new voice takes the place of the weakest heard one, if it
        // outranks it; otherwise it is the one that runs on unheard.
        int heard = 0;
        Voice* weakest = nullptr;
        for (auto& o : voices_) {
            if (!o.used || !o.heard || !limited(o) || &o == &v) continue;
            ++heard;
            if (!weakest || rank(o) < rank(*weakest)) weakest = &o;
        }
        if (heard < maxVoices_) realize(v);
        else if (weakest && rank(v) > rank(*weakest)) {
            virtualize(*weakest);
            realize(v);
        }
    }
    return VoiceId{index, v.generation};
}

size_t AudioMixer::voiceCount() const {
    size_t n = 0;
    for (const auto& v : voices_) n += v.used ? 1 : 0;
    return n;
}

// Call this only for a used voice: a second call would put the index on the free list twice, and
// two voices would then share one slot. The slot itself stays, so a loop over voices_ may release
// as it goes.
void AudioMixer::release(Voice& v) {
    virtualize(v);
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

bool AudioMixer::audible(VoiceId id) const {
    const Voice* v = find(id);
    return v && !ended(*v) && v->heard;
}

float AudioMixer::gain(VoiceId id) const {
    const Voice* v = find(id);
    return v ? v->gain : 0.0f;
}

float AudioMixer::time(VoiceId id) const {
    const Voice* v = find(id);
    return v && !ended(*v) ? place(*v) : 0.0f;
}

// The pointer is into the voice table and may dangle after the next start() or show another voice
// once the slot is reused.
const VoiceSettings* AudioMixer::settings(VoiceId id) const {
    const Voice* v = find(id);
    return v ? &v->settings : nullptr;
}

// The new gain reaches the source at once, but whether the voice keeps its heard place is decided
// at the next update().
void AudioMixer::setVolume(VoiceId id, float volume) {
    if (Voice* v = find(id)) {
        v->settings.volume = safeVolume(volume);
        v->gain = mixGain(*v);
        applyGain(*v);
    }
}

void AudioMixer::setBusGainApplied(VoiceId id, bool applied) {
    if (Voice* v = find(id)) {
        v->settings.busGain = applied;
        v->gain = mixGain(*v);
        applyGain(*v);
    }
}

// A voice at 4 s that goes from pitch 1 to 2 is at 6 s one second later; without the rebase it
// would jump, as the new pitch would count from the start. An ended voice is pinned to the clip's
// length.
void AudioMixer::setPitch(VoiceId id, float pitch) {
    Voice* v = find(id);
    if (!v) return;
    // Rebase the clock so the place in the clip is continuous across the change.
    v->startPlace = ended(*v) ? v->clip->length() : place(*v);
    v->startClock = now(*v);
    v->settings.pitch = safePitch(pitch);
    if (!v->source) return;
    alSourcef(v->source, AL_PITCH, std::max(v->settings.pitch, 0.01f));
    const bool hold = v->held || v->settings.pitch <= 0 || v->sourcePaused;
    if (v->stream >= 0) {
        worker_.setPaused(v->stream, hold);
        return;
    }
    ALint state = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    // Playing a playing source would restart it: only a held one is resumed.
    if (hold && state == AL_PLAYING) alSourcePause(v->source);
    else if (!hold && state == AL_PAUSED) alSourcePlay(v->source);
}

// A position that is not finite is ignored. The panning moves now, the loss by distance follows at
// the next update().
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

// Heard from the next update(), which also overwrites this value if the bus follows a setting.
void AudioMixer::setBusGain(AudioBus bus, float gain) { buses_[size_t(bus)].gain = safeVolume(gain); }

void AudioMixer::followSetting(AudioBus bus, std::string key) { buses_[size_t(bus)].setting = std::move(key); }

void AudioMixer::setMaxVoices(int n) { maxVoices_ = std::max(n, 0); }

// The position is stored even without a device, because mixGain() needs it for distances. The
// unrotated forward (0, 0, 1) becomes OpenAL's (0, 0, -1).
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

// Shares out the heard places among limited voices, using the gains update() has just computed. It
// leaves order_ with the winners first, then the losers, then those beyond their group's limit.
void AudioMixer::rebalance() {
    order_.clear();
    for (uint32_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (!v.used || !limited(v)) continue;
        if (v.gain > kInaudible) order_.push_back(i);
        else if (v.heard) virtualize(v); // out of earshot: its place goes to a voice one can hear
    }
    const auto louder = [&](uint32_t a, uint32_t b) { return rank(voices_[a]) > rank(voices_[b]); };
    size_t candidates = order_.size();
    const auto grouped = [&](uint32_t i) {
        return voices_[i].settings.group && voices_[i].settings.groupLimit > 0;
    };
    const auto crowd = std::partition(order_.begin(), order_.end(), grouped);
    if (crowd != order_.begin()) {
        // The grouped voices loudest first, each group counting its own; those beyond its
        // limit step back before the places are shared out.
        std::sort(order_.begin(), crowd, louder);
        // Slots fill from the front and a null key is a free one. With a limit of 2 and gains 0.9,
        // 0.5 and 0.2 of equal priority, the third voice finds the count at 2 and is marked.
        std::array<std::pair<const void*, int>, kLimitedGroups> counts{};
        for (auto it = order_.begin(); it != crowd; ++it) {
            Voice& v = voices_[*it];
            v.overGroup = false;
            for (auto& [key, count] : counts) {
                if (key && key != v.settings.group) continue;
                key = v.settings.group;
                v.overGroup = count >= v.settings.groupLimit;
                if (!v.overGroup) ++count;
                break; // more groups than slots: the rest have no limit
            }
        }
        // overGroup is set only for grouped voices in this pass, so it is read together with
        // grouped(); otherwise an old mark could count.
        candidates = size_t(std::partition(order_.begin(), order_.end(),
                                           [&](uint32_t i) { return !(grouped(i) && voices_[i].overGroup); }) -
                            order_.begin());
    }
    // With 40 candidates and 32 places, nth_element moves the 32 highest ranked to the front in no
    // particular order, which costs less than a full sort. It stops at `candidates`, so voices
    // over their group limit stay behind.
    const size_t keep = std::min(candidates, size_t(maxVoices_));
    if (candidates > keep)
        std::nth_element(order_.begin(), order_.begin() + ptrdiff_t(keep), order_.begin() + ptrdiff_t(candidates),
                         louder);
    // Places are given up before they are taken, so the sources go round.
    for (size_t k = keep; k < order_.size(); ++k)
        if (voices_[order_[k]].heard) virtualize(voices_[order_[k]]);
    for (size_t k = 0; k < keep; ++k)
        if (!voices_[order_[k]].heard) realize(voices_[order_[k]]);
}

// Ended voices are released first so they neither hold the duck down nor take a place, and gains
// are computed before rebalance() ranks by them.
void AudioMixer::update() {
    for (auto& b : buses_)
        if (!b.setting.empty()) b.gain = safeVolume(SettingsStore::getFloat(b.setting, 1.0f));

    bool speech = false;
    for (auto& v : voices_) {
        if (!v.used) continue;
        if (ended(v)) release(v);
        else if (v.settings.bus == AudioBus::Speech && v.settings.volume > 0) speech = true;
    }
    // The duck moves linearly on unscaled time, so it also works while the game is frozen. A frame
    // of 0.015 s covers a tenth of the way down, and 0.08 s a tenth of the way back.
    const float dt = GameTime::unscaledFrameTime();
    const float travel = 1.0f - kDuckGain;
    if (speech) duck_ = std::max(kDuckGain, duck_ - travel * dt / kDuckDown);
    else duck_ = std::min(1.0f, duck_ + travel * dt / kDuckUp);

    const bool frozen = GameTime::scale() <= 0;
    for (auto& v : voices_) {
        if (!v.used) continue;
        v.gain = mixGain(v);
        if (v.source && v.settings.gameTime && frozen != v.sourcePaused) {
            v.sourcePaused = frozen;
            // Unfreezing must not start a voice that is also held by pauseGame() or has pitch 0.
            const bool hold = frozen || v.held || v.settings.pitch <= 0;
            if (v.stream >= 0) worker_.setPaused(v.stream, hold);
            else if (hold) alSourcePause(v.source);
            else alSourcePlay(v.source);
        }
    }
    rebalance();
    for (auto& v : voices_)
        if (v.used && v.source) applyGain(v);
    if (!buffers_.empty())
        std::erase_if(buffers_, [](Buffer& b) {
            // A voice owns its clip and detaches the buffer before letting go, so an expired clip
            // means no voice's source still uses the buffer.
            if (!b.clip.expired()) return false;
            alDeleteBuffers(1, &b.buffer);
            return true;
        });
}

// Counts voices running unheard as well, but not ended ones still waiting for the sweep, which
// voiceCount() includes.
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

// Holds the voices that exist now, on either clock; one started afterwards is not held.
void AudioMixer::pauseGame() {
    gamePaused_ = true;
    ++pauseCount_;
    for (auto& v : voices_) {
        if (!v.used || v.held || ended(v)) continue;
        // Must come before `held` is set, since rawPlace() of a held voice only returns the old
        // startPlace.
        v.startPlace = float(rawPlace(v));
        v.held = true;
        if (!v.source) continue;
        if (v.stream >= 0) worker_.setPaused(v.stream, true);
        else alSourcePause(v.source);
    }
}

void AudioMixer::resumeGame() {
    gamePaused_ = false;
    for (auto& v : voices_) {
        if (!v.used || !v.held) continue;
        v.held = false;
        // Restarts the clock from now, so a voice held at 3 s for ten seconds goes on from 3 s and
        // not from 13 s.
        v.startClock = now(v);
        if (!v.source) continue;
        // A voice on game time stays paused if the time scale is still 0; update() starts it once
        // time runs again.
        const bool hold = v.settings.pitch <= 0 || v.sourcePaused;
        if (v.stream >= 0) worker_.setPaused(v.stream, hold);
        else if (!hold) alSourcePlay(v.source);
    }
}

void AudioMixer::prefetch(const std::shared_ptr<AudioClip>& clip) {
    // Without a device no samples are needed, so nothing is decoded ahead.
    if (device_) worker_.prefetch(clip);
}

void AudioMixer::reset() {
    // Voices are kept (released) so that ids handed out before stay stale.
    stopAll();
    // Comes after stopAll(), when the borrowed sources are back in the pool and the worker has no
    // streams left from voices.
    closeDevice();
    for (auto& b : buses_) b = Bus{};
    duck_ = 1.0f;
    gamePaused_ = false;
    maxVoices_ = 32;
    listenerPosition_ = Vec3(0);
    listenerRotation_ = Quat(1, 0, 0, 0);
}

} // namespace engine
