#pragma once
#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameComponent.h"

namespace engine {

class AudioClip;

/// An engine's voice on a vehicle: a loop recorded at the engine's base revolutions, played
/// faster and louder as the engine revs and pulls. Whoever drives the vehicle sets the two
/// inputs every frame:
///
///     auto& sound = object().getComponent<EngineSound>().deref();
///     sound.setRpm(engineRpm / maxRpm);   // 0 idle .. 1 red line
///     sound.setLoad(throttle);            // 0 over-run (coasting) .. 1 full pull
///     if (shifted) sound.gearChange();    // a short dip in pitch and volume
///
/// Pitch follows revolutions (idlePitch at 0, maxPitch at 1); volume follows revolutions and,
/// more, load, so an engine pulling up a hill is louder than one coasting at the same revs.
/// Both glide towards their targets (`response`), so a jump in the inputs never clicks. An
/// optional `layer` loop (a tank's tracks, a turbine's roar) runs along at the same pitch,
/// its volume following revolutions only: silent when the engine idles.
class EngineSound : public GameComponent {
public:
    std::shared_ptr<AudioClip> clip;  ///< the engine loop
    std::shared_ptr<AudioClip> layer; ///< optional second loop (tracks, roar)
    float volume = 1.0f;              ///< 0..1, overall
    float layerVolume = 0.8f;         ///< 0..1, the layer at full revolutions
    float idlePitch = 0.7f;           ///< playback rate at rpm 0
    float maxPitch = 1.9f;            ///< playback rate at rpm 1
    float idleVolume = 0.35f;         ///< 0..1 at idle with no load
    float response = 10.0f;           ///< 1/s: how fast pitch and volume follow the inputs
    float dipSeconds = 0.22f;         ///< s a gear change lasts
    float dipPitch = 0.8f;            ///< pitch factor at the bottom of the dip
    float dipVolume = 0.6f;           ///< volume factor at the bottom of the dip
    bool spatial = true;              ///< placed at the vehicle
    bool essential = false;           ///< the player's own vehicle: never dropped
    float minDistance = 6.0f;         ///< m
    float maxDistance = 90.0f;        ///< m
    /// At most this many engines playing the same loop are heard at once, the loudest
    /// (nearest) first; the rest run on silently, so a squadron costs a few places in the
    /// mix, not one an aircraft. 0: no limit beyond the mixer's own.
    int maxHeard = 0;

    static void describe(ClassBuilder<EngineSound>& c);

    /// Revolutions, 0 (idle) to 1 (red line); values outside are clamped, NaN ignored.
    void setRpm(float rpm);
    /// Load, 0 (over-run) to 1 (full throttle); clamped, NaN ignored.
    void setLoad(float load);
    /// Starts a gear-change dip: pitch and volume sag and come back within `dipSeconds`.
    void gearChange();

    float rpm() const { return rpm_; }
    float load() const { return load_; }
    /// The playback rate and volume given to the loop at the last frame.
    float currentPitch() const { return pitch_; }
    float currentVolume() const { return gain_; }
    /// The voices of the loop and of the layer (stale while inactive).
    VoiceId engineVoice() const { return main_; }
    VoiceId layerVoice() const { return layer_; }

    /// The steady playback rate for `rpm` (no glide, no dip).
    float pitchFor(float rpm) const;
    /// The steady volume for `rpm` and `load` (no glide, no dip).
    float volumeFor(float rpm, float load) const;

    void onActivate() override;
    void onDeactivate() override;
    void onDestroy() override;
    void onLateFrame() override;

private:
    VoiceSettings voice(const std::shared_ptr<AudioClip>& loop, float v) const;
    void startVoices();
    void stopVoices();
    float rpm_ = 0, load_ = 0;
    float pitch_ = 0, gain_ = 0, layerGain_ = 0;
    float dipLeft_ = 0;
    VoiceId main_, layer_;
};

} // namespace engine
