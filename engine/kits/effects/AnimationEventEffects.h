#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameComponent.h"
#include "engine/core/Ref.h"

namespace engine {

class AudioClip;
class ParticleSystem;

/// Answers a model's clip events with what a player sees and hears: `Footstep` (a clip event
/// a walk or run calls as each foot lands, argument "left" or "right") plays a step sound and
/// puffs dust at that foot; `Hit` (called when a blow lands) plays a hit sound and throws
/// sparks at the striking side. Put it on the object the AnimationController animates: the
/// controller calls both by name on every component of that object.
///
/// The side's part is a path below this object (`leftPart`, `rightPart`, e.g.
/// "Armature/Hips/Thigh.L/Shin.L"); the sound and the dust or sparks come from that part, at
/// `footOffset` (steps) or `hitOffset` (hits) in the part's own frame: a bone's origin is its
/// joint, the foot or the fist lies along it. An empty or missing path uses this object's
/// own position.
///
/// `footstepSounds`, when set, are played one after another, step by step (the same clip on
/// every step sounds like a machine); `footstepSound` is played when that list is empty.
class AnimationEventEffects : public GameComponent {
public:
    std::shared_ptr<AudioClip> footstepSound;
    std::vector<std::shared_ptr<AudioClip>> footstepSounds;
    float footstepVolume = 0.5f;          ///< 0..1
    Ref<ParticleSystem> footstepDust;     ///< optional
    int dustCount = 6;                    ///< particles a step
    std::shared_ptr<AudioClip> hitSound;
    float hitVolume = 1.0f;               ///< 0..1
    Ref<ParticleSystem> hitSpark;         ///< optional
    int sparkCount = 24;                  ///< particles a hit
    std::string leftPart;
    std::string rightPart;
    Vec3 footOffset{0, 0, 0};             ///< m, in the side part's frame
    Vec3 hitOffset{0, 0, 0};              ///< m, in the side part's frame

    static void describe(ClassBuilder<AnimationEventEffects>& c);

    void Footstep(std::string side);
    void Hit(std::string side);

private:
    static void burst(const Ref<ParticleSystem>& system, int count, Vec3 at);
    Vec3 sidePosition(const std::string& side, Vec3 offset) const;
    const std::shared_ptr<AudioClip>& nextStep();

    size_t step_ = 0; ///< the footstepSounds entry the next step plays
};

} // namespace engine
