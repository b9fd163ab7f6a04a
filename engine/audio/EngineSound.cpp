#include "engine/audio/EngineSound.h"
#include "engine/core/ClassBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameTime.h"
#include "engine/core/SceneObject.h"

namespace engine {

void EngineSound::describe(ClassBuilder<EngineSound>& c) {
    c.field("clip", &EngineSound::clip)
        .field("layer", &EngineSound::layer)
        .field("volume", &EngineSound::volume)
        .field("layerVolume", &EngineSound::layerVolume)
        .field("idlePitch", &EngineSound::idlePitch)
        .field("maxPitch", &EngineSound::maxPitch)
        .field("idleVolume", &EngineSound::idleVolume)
        .field("response", &EngineSound::response)
        .field("dipSeconds", &EngineSound::dipSeconds)
        .field("dipPitch", &EngineSound::dipPitch)
        .field("dipVolume", &EngineSound::dipVolume)
        .field("spatial", &EngineSound::spatial)
        .field("essential", &EngineSound::essential)
        .field("minDistance", &EngineSound::minDistance)
        .field("maxDistance", &EngineSound::maxDistance)
        .field("maxHeard", &EngineSound::maxHeard)
        .op("gearChange", &EngineSound::gearChange)
        .op("setRpm", &EngineSound::setRpm)
        .op("setLoad", &EngineSound::setLoad);
}

void EngineSound::setRpm(float rpm) {
    if (std::isfinite(rpm)) rpm_ = std::clamp(rpm, 0.0f, 1.0f);
}

void EngineSound::setLoad(float load) {
    if (std::isfinite(load)) load_ = std::clamp(load, 0.0f, 1.0f);
}

void EngineSound::gearChange() { dipLeft_ = std::max(dipSeconds, 0.0f); }

float EngineSound::pitchFor(float rpm) const { return idlePitch + (maxPitch - idlePitch) * std::clamp(rpm, 0.0f, 1.0f); }

float EngineSound::volumeFor(float rpm, float load) const {
    // Load counts more than revolutions: pulling is loud, coasting at the same revs softer.
    const float drive = 0.4f * std::clamp(rpm, 0.0f, 1.0f) + 0.6f * std::clamp(load, 0.0f, 1.0f);
    return std::clamp(idleVolume + (1.0f - idleVolume) * drive, 0.0f, 1.0f);
}

VoiceSettings EngineSound::voice(const std::shared_ptr<AudioClip>& loop, float v) const {
    VoiceSettings s;
    s.volume = v;
    s.pitch = pitch_;
    s.loop = true;
    s.spatial = spatial;
    s.position = object().position();
    s.essential = essential;
    s.priority = essential ? 2 : 1; // an engine outranks a stray effect of the same loudness
    s.minDistance = minDistance;
    s.maxDistance = maxDistance;
    // Every engine of one loop counts in one crowd: the clip is shared through the cache.
    if (maxHeard > 0) {
        s.group = loop.get();
        s.groupLimit = maxHeard;
    }
    return s;
}

void EngineSound::onActivate() {
    stopVoices();
    pitch_ = pitchFor(rpm_);
    gain_ = volumeFor(rpm_, load_);
    layerGain_ = layerVolume * rpm_;
    startVoices();
}

void EngineSound::startVoices() {
    // Also from the frame: clips given after the component came alive start then.
    auto& mixer = AudioMixer::get();
    if (clip && !mixer.playing(main_)) main_ = mixer.start(clip, voice(clip, volume * gain_));
    if (layer && !mixer.playing(layer_)) layer_ = mixer.start(layer, voice(layer, volume * layerGain_));
}

void EngineSound::stopVoices() {
    auto& mixer = AudioMixer::get();
    mixer.stop(main_);
    mixer.stop(layer_);
    main_ = layer_ = {};
}

void EngineSound::onDeactivate() { stopVoices(); }

void EngineSound::onDestroy() { stopVoices(); }

void EngineSound::onLateFrame() {
    // Real time: an engine idling under the pause menu keeps idling at the same pitch.
    const float dt = GameTime::unscaledFrameTime();
    float pitch = pitchFor(rpm_), gain = volumeFor(rpm_, load_);
    if (dipLeft_ > 0) {
        // A dip shaped like a sine hump: down and back up over dipSeconds.
        const float k = std::sin(3.14159265f * (1.0f - dipLeft_ / std::max(dipSeconds, 1e-3f)));
        pitch *= 1.0f - (1.0f - dipPitch) * k;
        gain *= 1.0f - (1.0f - dipVolume) * k;
        dipLeft_ = std::max(0.0f, dipLeft_ - dt);
    }
    const float follow = 1.0f - std::exp(-std::max(response, 0.0f) * dt);
    pitch_ += (pitch - pitch_) * follow;
    gain_ += (gain - gain_) * follow;
    layerGain_ += (layerVolume * rpm_ - layerGain_) * follow;
    startVoices();
    auto& mixer = AudioMixer::get();
    const Vec3 at = object().position();
    if (main_) {
        mixer.setPitch(main_, pitch_);
        mixer.setVolume(main_, volume * gain_);
        if (spatial) mixer.setPosition(main_, at);
    }
    if (layer_) {
        mixer.setPitch(layer_, pitch_);
        mixer.setVolume(layer_, volume * layerGain_);
        if (spatial) mixer.setPosition(layer_, at);
    }
}

} // namespace engine
