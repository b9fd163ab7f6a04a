#pragma once
#include <cstdint>

#include "engine/core/GameComponent.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/UiImage.h"

namespace engine {
class AnimationController;
class OrbitCameraRig;
} // namespace engine
class MovementInput;
class WeaponScript;

/// The axe thrower: aims, throws the axe so that it flies spinning under physics, and calls
/// it back along a curve into the hand.
///
/// The aim toggle (`throwaxe`) puts the character in aim mode while the axe is in the hand,
/// and it stays on through the throw and the recall: back in the hand, the axe is aimed again.
/// The fire button (`throwaxe1`) asks for a throw, which starts in the first frame the
/// character aims with the axe in hand, and asks for the recall 2 s after the press. The
/// throw animation's release event calls `WeaponThrow`: the axe leaves the hand toward the
/// point under the reticle (the first solid thing on the camera's forward line within
/// `aimRange`, else that far along it) at `throwPower` / mass, on the arc that falls onto
/// that point. The recall starts in the first frame
/// the axe is away with the request pending, and takes 1/1.5 s from any distance along a
/// quadratic curve through `curvePoint` to the hand, which it follows as the hand moves.
/// With `walking` set no aiming happens, so no throw either.
class ThrowController : public engine::GameComponent {
public:
    engine::Ref<engine::AnimationController> animator; ///< found at the first frame
    float LookAngleX = 0;                  ///< degrees of accumulated horizontal look
    engine::Quat TargetRot{1, 0, 0, 0};
    engine::Ref<MovementInput> input;      ///< found at the first frame
    engine::Ref<engine::RigidBody> weaponRb;     ///< the axe's, found at the first frame
    engine::Ref<WeaponScript> weaponScript;      ///< the axe's, found at the first frame
    float returnTime = 0;                  ///< recall progress, 0..1
    engine::Vec3 origLocPos{0, 0, 0};      ///< the axe's local position in the hand
    engine::Vec3 origLocRot{0, 0, 0};      ///< its local Euler angles in the hand (degrees)
    engine::Vec3 pullPosition{0, 0, 0};    ///< where the recall started (world)
    engine::Ref<engine::SceneObject> weapon;
    engine::Ref<engine::SceneObject> hand;
    engine::Ref<engine::SceneObject> spine;
    engine::Ref<engine::SceneObject> curvePoint; ///< the recall curve's middle control point
    float throwPower = 30;                 ///< N·s: the throw's speed times the axe's mass
    float aimRange = 60;                   ///< m: the farthest point the reticle picks
    float cameraZoomOffset = 0.3f;
    bool walking = true;                   ///< while set, aiming does nothing
    bool aiming = false;
    bool hasWeapon = true;
    bool pulling = false;
    engine::Ref<engine::ParticleSystem> glowParticle;
    engine::Ref<engine::ParticleSystem> catchParticle;
    engine::Ref<engine::ParticleSystem> trailParticle;
    engine::Ref<engine::TrailRenderer> trailRenderer;
    engine::Ref<engine::UiImage> reticle;
    engine::Ref<engine::SceneObject> playercamera; ///< carries the OrbitCameraRig
    engine::Ref<engine::SceneObject> axecam;       ///< the camera's target while aiming
    engine::Ref<engine::SceneObject> othercontrols; ///< hidden while aiming
    bool throwit = false;                  ///< the aim toggle
    bool throwit2 = false;                 ///< a throw is asked for
    bool pull = false;                     ///< a recall is asked for
    engine::Ref<engine::SceneObject> explosion;
    engine::Ref<engine::SceneObject> aimbtn;

    static void describe(engine::ClassBuilder<ThrowController>& c);

    // Buttons.
    void throwaxe();
    void throwaxe1();
    // Delayed calls.
    void pullaxe();
    void delaycam();
    void delaycam2();
    // The throw animation's release event.
    void WeaponThrow();

    void WeaponStartPull();
    void WeaponCatch();
    void Aim(bool state, bool changeCamera, float delay);
    static engine::Vec3 GetQuadraticCurvePoint(float t, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2);

    void onFirstFrame() override;
    void onFrame() override;

private:
    engine::OrbitCameraRig& rig() const;
    /// The point under the reticle: the camera's forward line against the world, past the
    /// thrower himself, the axe and triggers.
    engine::Vec3 aimPoint() const;
    void setWeaponCollider(bool enabled) const;
    /// The frame of the last release (GameTime::frameCount()): the recall waits for the
    /// frame after it, whether the animation ran before or after this hook.
    uint64_t releaseFrame_ = ~uint64_t(0);
};
