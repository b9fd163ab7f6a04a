#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioWorker.h"
#include "engine/core/Math.h"

namespace engine {

class AudioClip;

/// A voice: one clip sounding. Ids are generational so a finished voice's id goes stale.
struct VoiceId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
};

/// The mix a voice sounds in. Each bus has a gain (the settings' "music" and "sound" values,
/// for instance); music ducks under speech.
enum class AudioBus : uint8_t {
    Effects, ///< shots, explosions, engines, pickups, UI
    Music,   ///< themes and stingers: ducked while speech sounds
    Speech,  ///< spoken lines
    Ambience, ///< a place's background loop (traffic, gulls, rain): ducked while speech sounds
};
inline constexpr int kAudioBuses = 4;

struct VoiceSettings {
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool spatial = false;
    Vec3 position{0, 0, 0};
    bool gameTime = false;     ///< clock: game time (pauses with the time scale) or real time
    AudioBus bus = AudioBus::Effects;
    int priority = 0;          ///< higher keeps its voice when there are too many effects
    bool essential = false;    ///< never dropped by the voice limit (the player's own sounds)
    /// False when the volume already is the bus's setting (a player that a settings panel
    /// sets to the slider's value): the bus gain is not applied a second time.
    bool busGain = true;
    float minDistance = 5.0f;  ///< m; full volume up to here (spatial voices)
    float maxDistance = 120.0f; ///< m; silent from here on
    float startAt = 0.0f;      ///< s into the clip where it starts
    /// A crowd of like voices (two dozen raiders' engines): effect voices that share a
    /// non-null `group` key (any address that outlives them, such as their clip) are heard
    /// `groupLimit` at a time at most, the loudest first; the others run on virtually.
    const void* group = nullptr;
    int groupLimit = 0;        ///< 0: the group has no limit of its own
};

/// Every voice of the process and the device they sound on.
///
/// Each voice's place in its clip is derived from a clock (the world's real or game time),
/// so playback is identical with an OpenAL device, OpenAL's null driver, or no device at
/// all; the device only makes the voices audible. The mix is worked out the same way with
/// and without a device: a voice's gain is its volume times its bus's gain (and the duck for
/// music) times its distance attenuation; at most `maxVoices()` effect voices are heard at
/// once, the rest run on as virtual voices (on the clock, inaudible) and come back when a
/// place frees up. Essential voices, music and speech are never dropped.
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
    /// True while the voice sounds and holds a place in the mix (false: virtual or stale).
    bool audible(VoiceId id) const;
    /// The voice's gain in the mix as last worked out (volume x bus x duck x distance).
    float gain(VoiceId id) const;
    /// Seconds into the clip, 0 for a stale voice.
    float time(VoiceId id) const;
    void setVolume(VoiceId id, float volume);
    void setPitch(VoiceId id, float pitch);
    void setPosition(VoiceId id, Vec3 position);
    /// Whether the voice's bus gain applies (see VoiceSettings::busGain).
    void setBusGainApplied(VoiceId id, bool applied);
    const VoiceSettings* settings(VoiceId id) const;

    /// A bus's own gain, 0..1 (default 1).
    void setBusGain(AudioBus bus, float gain);
    float busGain(AudioBus bus) const { return buses_[size_t(bus)].gain; }
    /// From the next frame on, the bus's gain follows the float store value `key` (default
    /// 1), so a settings slider sets every sound of its bus.
    void followSetting(AudioBus bus, std::string key);
    /// How far music is pulled down while speech sounds (gain factor), and the current duck.
    static constexpr float kDuckGain = 0.3f;
    float duck() const { return duck_; }

    /// Effect voices heard at once; the quietest of the lowest priority makes way. A voice
    /// of a group (VoiceSettings::group) also makes way beyond its group's limit.
    void setMaxVoices(int n);
    int maxVoices() const { return maxVoices_; }

    /// Distance gain: 1 up to `minDistance`, falling as minDistance / distance, faded to 0
    /// over the last fifth before `maxDistance`.
    static float attenuation(float distance, float minDistance, float maxDistance);

    /// Where the listener is; the audio system sets it every frame.
    void setListener(const Vec3& position, const Quat& rotation);
    const Vec3& listenerPosition() const { return listenerPosition_; }

    /// Ends finished voices, works the mix out again (settings, duck, distance, voice
    /// limit), follows the time scale for game-time voices. Called by the audio system once
    /// per frame; allocates nothing.
    void update();
    int activeVoices() const;
    /// Stops every voice (scene changes keep nothing sounding that nobody owns).
    void stopAll();
    /// The game's pause: holds every voice sounding now (music, effects, speech, ambience)
    /// where it stands. Voices started while the game is paused play as usual (the pause
    /// panel's own clicks). A second call holds the voices started since.
    void pauseGame();
    /// Lets the voices held by pauseGame() go on from where they stood.
    void resumeGame();
    /// True while voices are held by pauseGame().
    bool gamePaused() const { return gamePaused_; }
    /// Counts the calls of pauseGame(), so a caller can tell whether the game paused since.
    uint32_t pauseCount() const { return pauseCount_; }
    /// Back to a fresh, silent state (tests).
    void reset();

    /// Decodes a short clip ahead of its first play, off the main thread (with a device).
    void prefetch(const std::shared_ptr<AudioClip>& clip);
    /// The background worker (streams and decoding), for tests.
    AudioWorker& worker() { return worker_; }

    ~AudioMixer();

private:
    AudioMixer();
    struct Voice;
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    double now(const Voice& v) const;
    double rawPlace(const Voice& v) const;
    float place(const Voice& v) const;
    bool ended(const Voice& v) const;
    void release(Voice& v);
    unsigned bufferFor(const std::shared_ptr<AudioClip>& clip);
    bool limited(const Voice& v) const { return v.settings.bus == AudioBus::Effects && !v.settings.essential; }
    float mixGain(const Voice& v) const;
    float rank(const Voice& v) const;
    void realize(Voice& v);
    void virtualize(Voice& v);
    void applySource(Voice& v);
    void applyGain(Voice& v);
    void rebalance();

    struct Voice {
        std::shared_ptr<AudioClip> clip;
        VoiceSettings settings;
        uint32_t generation = 0;
        bool used = false;
        bool heard = false;     ///< holds a place in the mix (a source, with a device)
        double startClock = 0;  ///< clock reading when `startPlace` was true
        float startPlace = 0;   ///< seconds into the clip at startClock
        float gain = 0;         ///< mix gain as last worked out
        float appliedGain = -1; ///< what the source was last told
        unsigned source = 0;    ///< OpenAL source, 0 when silent or virtual
        int stream = -1;        ///< worker stream slot, -1 when the clip is in a buffer
        bool sourcePaused = false;
        bool held = false;      ///< held by the game's pause: its place stays at startPlace
        bool overGroup = false; ///< scratch of the voice limit: its group already is full
    };
    struct Buffer {
        std::weak_ptr<AudioClip> clip;
        const AudioClip* key = nullptr;
        unsigned buffer = 0;
    };
    struct Bus {
        float gain = 1.0f;
        std::string setting; ///< store key the gain follows ("" = none)
    };
    std::vector<Voice> voices_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> order_; ///< scratch for the voice limit, kept at voices_' capacity
    std::vector<Buffer> buffers_;
    std::vector<unsigned> sources_; ///< idle OpenAL sources, made when the device opens
    std::array<Bus, kAudioBuses> buses_{};
    float duck_ = 1.0f;
    bool gamePaused_ = false;
    uint32_t pauseCount_ = 0;
    int maxVoices_ = 32;
    Vec3 listenerPosition_{0};
    Quat listenerRotation_{1, 0, 0, 0};
    void* device_ = nullptr;
    void* context_ = nullptr;
    AudioWorker worker_;
};

} // namespace engine
