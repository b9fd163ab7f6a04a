/*
 * Turns a clip event into a sound and a particle burst at one spot. Each event works out the world
 * point for its side, plays its clip there if it has one, then moves its particle system to that
 * point and emits. The only state kept between events is the step counter that walks through the
 * footstep clips.
 */
#include "engine/kits/effects/AnimationEventEffects.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

void AnimationEventEffects::describe(ClassBuilder<AnimationEventEffects>& c) {
    c.fields(FIELD(footstepSound), FIELD(footstepSounds), FIELD(footstepVolume), FIELD(footstepDust), FIELD(dustCount), FIELD(hitSound), FIELD(hitVolume),
             FIELD(hitSpark), FIELD(sparkCount), FIELD(leftPart), FIELD(rightPart), FIELD(footOffset), FIELD(hitOffset));
    c.op("Footstep", &AnimationEventEffects::Footstep).op("Hit", &AnimationEventEffects::Hit);
}

Vec3 AnimationEventEffects::sidePosition(const std::string& side, Vec3 offset) const {
    // A pointer, not a conditional of strings: that would copy the part's path at every step.
    const std::string* path = side == "left" ? &leftPart : side == "right" ? &rightPart : nullptr;
    // The offset goes in with w = 1, so the part's translation applies as well as its rotation and
    // scale. The fallback below ignores the offset.
    if (path && !path->empty())
        if (const SceneObject* part = object().find(*path)) return Vec3(part->localToWorld() * Vec4(offset, 1));
    return object().position();
}

void AnimationEventEffects::burst(const Ref<ParticleSystem>& system, int count, Vec3 at) {
    if (!system || count <= 0) return;
    ParticleSystem& ps = *system;
    ps.object().setPosition(at);
    ps.emit(std::min(count, ps.maxParticles));
}

const std::shared_ptr<AudioClip>& AnimationEventEffects::nextStep() {
    if (footstepSounds.empty()) return footstepSound;
    // Three clips play as entries 0, 1, 2, 0. The counter also moves past a null entry, which
    // makes that step silent but keeps its dust.
    return footstepSounds[step_++ % footstepSounds.size()];
}

void AnimationEventEffects::Footstep(std::string side) {
    const Vec3 at = sidePosition(side, footOffset);
    if (const auto& clip = nextStep()) Audio::playAtPoint(clip, at, std::clamp(footstepVolume, 0.0f, 1.0f));
    burst(footstepDust, dustCount, at);
}

void AnimationEventEffects::Hit(std::string side) {
    const Vec3 at = sidePosition(side, hitOffset);
    if (hitSound) Audio::playAtPoint(hitSound, at, std::clamp(hitVolume, 0.0f, 1.0f));
    burst(hitSpark, sparkCount, at);
}

} // namespace engine
