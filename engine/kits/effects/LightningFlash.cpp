/*
 * Runs a timed lightning cycle: a countdown triggers strike(), advance() shapes the flash strength
 * over the following frames, and apply() writes the resulting colour into the world's
 * RenderSettings. Thunder has its own countdown, so it can sound after the flash has ended.
 */
#include "engine/kits/effects/LightningFlash.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/RenderSettings.h"

namespace engine {

void LightningFlash::describe(ClassBuilder<LightningFlash>& c) {
    c.fields(FIELD(minInterval), FIELD(maxInterval), FIELD(duration), FIELD(flashColor), FIELD(flashIntensity), FIELD(thunderClip),
             FIELD(thunderVolume));
    c.op("strike", &LightningFlash::strike);
}

float LightningFlash::nextInterval() const {
    // Keeps the range valid: at least 0.05 s, and a maximum below the minimum is raised to it.
    const float lo = std::max(minInterval, 0.05f), hi = std::max(maxInterval, lo);
    return Random::range(lo, hi);
}

void LightningFlash::onActivate() {
    untilNext_ = nextInterval();
    age_ = -1;
    strength_ = 0;
}

void LightningFlash::onDeactivate() {
    strength_ = 0;
    age_ = -1;
    apply();
}

void LightningFlash::onFrame() { advance(GameTime::frameTime()); }

void LightningFlash::strike() {
    age_ = 0;
    // The countdown also runs during the flash, so adding the duration makes the drawn gap start
    // when the flash ends.
    untilNext_ = nextInterval() + std::max(duration, 0.0f);
    thunderIn_ = thunderClip ? Random::range(0.4f, 2.5f) : -1.0f;
    strength_ = 1;
    apply();
}

void LightningFlash::advance(float dt) {
    if (thunderIn_ >= 0) {
        thunderIn_ -= dt;
        if (thunderIn_ < 0) Audio::playAtPoint(thunderClip, Audio::listenerPosition(), std::clamp(thunderVolume, 0.0f, 1.0f));
    }
    untilNext_ -= dt;
    if (age_ < 0 && untilNext_ <= 0) {
        strike();
        return;
    }
    if (age_ < 0) return;
    age_ += dt;
    // With a duration of 0.4, age 0.1 gives t = 0.25, the dip at 0.25; age 0.3 gives t = 0.75 and
    // 0.9 * 0.25 / 0.55, about 0.41.
    const float d = std::max(duration, 0.01f), t = age_ / d;
    // A stroke, a dip, a second stroke fading out.
    strength_ = t < 0.15f ? 1.0f : t < 0.3f ? 0.25f : t < 0.45f ? 0.9f : t < 1.0f ? 0.9f * (1.0f - t) / 0.55f : 0.0f;
    if (t >= 1) age_ = -1;
    apply();
}

void LightningFlash::apply() {
    RenderSettings* s = world().single<RenderSettings>();
    if (!s) {
        if (strength_ > 0 && !noSettingsReported_)
            Log::write("LightningFlash on " + object().path() + ": the scene has no RenderSettings to flash; nothing lights up");
        noSettingsReported_ = true;
        return;
    }
    const float k = strength_ * std::max(flashIntensity, 0.0f);
    s->flash = Color(flashColor.r * k, flashColor.g * k, flashColor.b * k, 1);
}

} // namespace engine
