#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class AudioClip;

/// A voice: one clip sounding. Ids are generational so a finished voice's id goes stale.
struct VoiceId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
};

struct VoiceSettings {
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool spatial = false;
    Vec3 position{0, 0, 0};
    bool gameTime = false; ///< clock: game time (pauses with the time scale) or real time
};

/// Every voice of the process and the device they sound on. Each voice's place in its clip
/// is derived from a clock (the world's real or game time), so playback is identical with
/// an OpenAL device, OpenAL's null driver, or no device at all; the device only makes the
/// voices audible.
class AudioMixer {
public:
    static AudioMixer& get();

    /// Opens the default OpenAL device; false (and silent running) when none opens.
    bool openDevice();
    /// Silent from now on: closes the device if one is open.
    void closeDevice();
    bool silent() const { return device_ == nullptr; }
    /// Voices sounding or paused, and clips uploaded to the device.
    size_t voiceCount() const;
    size_t bufferCount() const { return buffers_.size(); }

    VoiceId start(const std::shared_ptr<AudioClip>& clip, const VoiceSettings& settings);
    void stop(VoiceId id);
    bool playing(VoiceId id) const;
    /// Seconds into the clip, 0 for a stale voice.
    float time(VoiceId id) const;
    void setVolume(VoiceId id, float volume);
    void setPitch(VoiceId id, float pitch);
    void setPosition(VoiceId id, Vec3 position);
    const VoiceSettings* settings(VoiceId id) const;

    /// Where the listener is; the audio system sets it every frame.
    void setListener(const Vec3& position, const Quat& rotation);
    const Vec3& listenerPosition() const { return listenerPosition_; }
    const Quat& listenerRotation() const { return listenerRotation_; }

    /// Ends finished voices, frees their sources, follows the time scale for game-time
    /// voices. Called by the audio system once per frame; cheap when nothing sounds.
    void update();
    int activeVoices() const;
    /// Stops every voice (scene changes keep nothing sounding that nobody owns).
    void stopAll();
    /// Back to a fresh, silent state (tests).
    void reset();

    ~AudioMixer();

private:
    // Room for the voices a busy scene sounds at once (ended ones are swept at 64), so that
    // starting and ending voices in a steady frame does not allocate.
    AudioMixer() {
        voices_.reserve(64);
        free_.reserve(64);
    }
    struct Voice;
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    double now(const Voice& v) const;
    float place(const Voice& v) const;
    bool ended(const Voice& v) const;
    void release(Voice& v);
    unsigned bufferFor(const std::shared_ptr<AudioClip>& clip);
    void applySource(Voice& v);

    struct Voice {
        std::shared_ptr<AudioClip> clip;
        VoiceSettings settings;
        uint32_t generation = 0;
        bool used = false;
        double startClock = 0;  ///< clock reading when `startPlace` was true
        float startPlace = 0;   ///< seconds into the clip at startClock
        unsigned source = 0;    ///< OpenAL source, 0 when silent
        bool sourcePaused = false;
    };
    struct Buffer {
        std::weak_ptr<AudioClip> clip;
        const AudioClip* key = nullptr;
        unsigned buffer = 0;
    };
    std::vector<Voice> voices_;
    std::vector<uint32_t> free_;
    std::vector<Buffer> buffers_;
    Vec3 listenerPosition_{0};
    Quat listenerRotation_{1, 0, 0, 0};
    void* device_ = nullptr;
    void* context_ = nullptr;
};

} // namespace engine
