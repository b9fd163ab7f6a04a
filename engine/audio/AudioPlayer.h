#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameComponent.h"

namespace engine {

class AudioClip;

/// A sound source on an object. Enabling it plays its clip when `playOnEnable` is set;
/// disabling it (or deactivating its object) stops everything it plays.
class AudioPlayer : public GameComponent {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;        ///< 0..1
    float pitch = 1.0f;         ///< playback rate; 2 plays an octave up in half the time
    bool loop = false;
    bool playOnEnable = true;
    bool spatial = false;       ///< false: heard at the listener (menus, music)
    bool pausedByTimeScale = false; ///< true: follows game time, so a paused game holds it
    /// The mix it sounds in: "effects" (default), "music" (ducked under speech) or "speech".
    std::string bus = "effects";
    int priority = 0;           ///< higher keeps its voice when too many effects sound at once
    bool essential = false;     ///< the player's own sounds: never dropped by the voice limit
    /// Its volume is the settings' value itself (a settings panel sets it to its slider), so
    /// the bus, which follows the same value, does not scale it again.
    bool volumeIsSetting = false;
    float minDistance = 5.0f;   ///< m; a spatial player is at full volume up to here
    float maxDistance = 120.0f; ///< m; and silent from here on

    static void describe(ClassBuilder<AudioPlayer>& c);

    /// Plays `clip` from the start (restarting it if it sounds already). Does nothing while
    /// the player is disabled or its object inactive.
    void play();
    /// Takes the room for overlapping one-shots now (its activation does otherwise): a player
    /// made at load and first shown in play allocates nothing then.
    void prepare();
    /// Plays `clip` from `seconds` into it (a cross-fade into a second arrangement of the
    /// same tune keeps the beat).
    void playFrom(float seconds);
    /// Plays `other` once on its own voice, at the player's volume and pitch, on top of
    /// whatever the player plays. Returns that voice (stale when nothing plays).
    VoiceId playOneShot(const std::shared_ptr<AudioClip>& other);
    /// The same on another bus: a spoken line from a player that also clicks.
    VoiceId playOneShot(const std::shared_ptr<AudioClip>& other, AudioBus onBus);
    /// Stops the clip and every one-shot of this player.
    void stop();
    /// True while the clip or a one-shot of this player sounds; false once they have ended.
    bool isPlaying() const;
    /// Seconds into the clip (0 when not playing).
    float time() const;

    void onActivate() override;
    void onDeactivate() override;
    void onLateFrame() override;
    void onDestroy() override;

    /// The voice of the player's own clip (stale when it is not playing).
    VoiceId voice() const { return main_; }
    /// The bus named by `bus` (effects for an unknown name).
    AudioBus mixBus() const;

private:
    VoiceSettings settings() const;
    VoiceId main_;
    static constexpr size_t kReservedShots = 8;
    std::vector<VoiceId> shots_;
    float syncedVolume_ = 1.0f;
    float syncedPitch_ = 1.0f;
    bool syncedVolumeIsSetting_ = false;
};

} // namespace engine
