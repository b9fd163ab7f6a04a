/*
 * Plays one main clip plus overlapping one-shots through the shared mixer, keeping only their
 * voice ids here. Starting a sound copies the player's fields into a VoiceSettings, so a later
 * change to loop, bus or priority waits for the next start. Volume, pitch and the volumeIsSetting
 * flag are also remembered at each start, and onLateFrame compares the fields with those copies to
 * decide what to forward. Deactivation and destruction both stop every voice held.
 */
#include "engine/audio/AudioPlayer.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/ClassBuilder.h"

namespace engine {

void AudioPlayer::describe(ClassBuilder<AudioPlayer>& c) {
    c.fields(FIELD(clip), FIELD(volume), FIELD(pitch), FIELD(loop))
        .field(FIELD(playOnEnable), {"playOnAwake"})
        .fields(FIELD(spatial), FIELD(pausedByTimeScale), FIELD(bus), FIELD(priority), FIELD(essential),
                FIELD(minDistance), FIELD(maxDistance))
        .ops(OP(play), OP(stop));
}

VoiceSettings AudioPlayer::settings() const {
    VoiceSettings s;
    s.volume = volume;
    s.pitch = pitch;
    s.loop = loop;
    s.spatial = spatial;
    s.position = spatial ? object().position() : Vec3(0);
    s.gameTime = pausedByTimeScale;
    s.bus = mixBus();
    s.priority = priority;
    s.essential = essential;
    // With the slider at 0.5, volume and bus gain are both 0.5; applying both would give 0.25.
    s.busGain = !volumeIsSetting;
    s.minDistance = minDistance;
    s.maxDistance = maxDistance;
    return s;
}

// Matching is exact and case-sensitive: "Music" falls through to Effects, where it is not ducked
// and can lose its place to the voice limit.
AudioBus AudioPlayer::mixBus() const {
    if (bus == "music") return AudioBus::Music;
    if (bus == "speech") return AudioBus::Speech;
    if (bus == "ambience") return AudioBus::Ambience;
    return AudioBus::Effects;
}

void AudioPlayer::play() { playFrom(0.0f); }

void AudioPlayer::playFrom(float seconds) {
    auto& mixer = AudioMixer::get();
    mixer.stop(main_);
    // Cleared before the early return, so a refused play leaves no old id behind and time() reads
    // 0.
    main_ = {};
    if (!live() || !clip) return;
    VoiceSettings s = settings();
    s.startAt = seconds;
    main_ = mixer.start(clip, s);
    syncedVolume_ = volume;
    syncedPitch_ = pitch;
    syncedVolumeIsSetting_ = volumeIsSetting;
}

VoiceId AudioPlayer::playOneShot(const std::shared_ptr<AudioClip>& other) { return playOneShot(other, mixBus()); }

VoiceId AudioPlayer::playOneShot(const std::shared_ptr<AudioClip>& other, AudioBus onBus) {
    if (!live() || !other) return {};
    auto& mixer = AudioMixer::get();
    // Ended shots are dropped here, not per frame. Erasing keeps the vector's capacity, so after
    // prepare() the list grows only when a ninth shot overlaps eight still sounding.
    std::erase_if(shots_, [&](VoiceId id) { return !mixer.playing(id); });
    VoiceSettings s = settings();
    // A looping shot would never end by itself and so would never leave the list.
    s.loop = false;
    s.bus = onBus;
    const VoiceId id = mixer.start(other, s);
    shots_.push_back(id);
    syncedVolume_ = volume;
    syncedPitch_ = pitch;
    syncedVolumeIsSetting_ = volumeIsSetting;
    return id;
}

void AudioPlayer::stop() {
    auto& mixer = AudioMixer::get();
    mixer.stop(main_);
    main_ = {};
    for (VoiceId id : shots_) mixer.stop(id);
    shots_.clear();
}

bool AudioPlayer::isPlaying() const {
    auto& mixer = AudioMixer::get();
    if (mixer.playing(main_)) return true;
    return std::any_of(shots_.begin(), shots_.end(), [&](VoiceId id) { return mixer.playing(id); });
}

float AudioPlayer::time() const { return AudioMixer::get().time(main_); }

void AudioPlayer::onActivate() {
    prepare();
    if (playOnEnable && clip) play();
}

void AudioPlayer::prepare() {
    // Room for a few overlapping one-shots (a gun's rounds), taken before the first shot.
    if (shots_.capacity() < kReservedShots) shots_.reserve(kReservedShots);
}

void AudioPlayer::onDeactivate() { stop(); }

void AudioPlayer::onDestroy() { stop(); }

void AudioPlayer::onLateFrame() {
    // Tests for held ids, not sounding voices: main_ stays true after its clip has ended.
    if (!main_ && shots_.empty()) return;
    auto& mixer = AudioMixer::get();
    // Volume and pitch written by game code while sounding take effect on every voice.
    const bool volumeChanged = volume != syncedVolume_;
    const bool pitchChanged = pitch != syncedPitch_;
    const bool settingChanged = volumeIsSetting != syncedVolumeIsSetting_;
    const Vec3 at = spatial ? object().position() : Vec3(0);
    auto sync = [&](VoiceId id) {
        if (volumeChanged) mixer.setVolume(id, volume);
        if (pitchChanged) mixer.setPitch(id, pitch);
        if (settingChanged) mixer.setBusGainApplied(id, !volumeIsSetting);
        // Sent every frame without a comparison, since the object may have moved.
        if (spatial) mixer.setPosition(id, at);
    };
    sync(main_);
    for (VoiceId id : shots_) sync(id);
    syncedVolume_ = volume;
    syncedPitch_ = pitch;
    syncedVolumeIsSetting_ = volumeIsSetting;
}

} // namespace engine
