#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/GameComponent.h"
#include "engine/core/Math.h"
#include "engine/kits/launcher/ObjectPool.h"
#include "engine/physics/LayerMask.h"

namespace engine {

class AudioClip;
class Damageable;

/// What a MissileLauncher fires.
enum class LaunchKind { Bullet, Rocket };
constexpr EnumNames<2> enumNames(LaunchKind) { return {"launcher kind", {"bullet", "rocket"}}; }

/// A weapon launcher: fires from its muzzle (its own object unless `muzzle` is set) along
/// the muzzle's forward axis, or at its locked target.
///
/// - `shoot()` fires one round when `fireInterval` seconds of game time have passed since
///   the last and a round is loaded; calling it every frame is correct use. A magazine of
///   `magazine` rounds (0: no magazine) reloads for `reloadTime` seconds when empty, playing
///   `reloadSound` on the object's AudioPlayer.
/// - Kinds: "bullet" is hit-scan: the first collider on `hitMask` or damageable hit sphere
///   along `range` metres takes `damage`, and a tracer shows the shot. "rocket" launches a
///   rigid body at `speed` m/s that homes on the locked target (`turnRate` degrees a second)
///   and bursts on contact. Either ends in a blast when `explosionRadius` is above 0:
///   `explosionDamage` at the centre falling to 0 at the radius, to every damageable in reach.
///   Every hit goes to Damageable::takeHit with the launcher's owner as the killer.
/// - While `selected`, it locks on to the nearest live damageable whose object carries one
///   of `targetTags`, within `lockRange` metres and `lockAngle` degrees of the muzzle's
///   forward axis, and (with `showCrosshair`) draws a crosshair and a marker on the lock.
/// - Tracers, rockets, blasts, shells and the muzzle flash are made when the launcher is
///   set up (its first frame), `poolSize` of each kind it uses: firing makes nothing.
class MissileLauncher : public GameComponent {
public:
    LaunchKind kind = LaunchKind::Bullet; ///< data: "bullet" (hit-scan) or "rocket"
    int damage = 25;                 ///< points per hit
    float fireInterval = 0.15f;      ///< seconds between rounds
    int magazine = 30;               ///< rounds per load; 0 or less: never reloads
    float reloadTime = 1.5f;         ///< seconds
    std::shared_ptr<AudioClip> reloadSound;
    std::shared_ptr<AudioClip> fireSound;
    std::shared_ptr<AudioClip> explosionSound;
    float range = 150.0f;            ///< metres a bullet reaches
    float spread = 0.0f;             ///< degrees: half-angle of the cone a round leaves in
    float speed = 45.0f;             ///< rocket speed (m/s)
    float turnRate = 120.0f;         ///< rocket homing (degrees per second)
    float lifeTime = 4.0f;           ///< seconds a rocket flies before it bursts
    float explosionRadius = 0.0f;    ///< metres; 0: no blast
    int explosionDamage = 0;         ///< points at the blast's centre
    float lockAngle = 25.0f;         ///< degrees either side of the muzzle's forward axis
    float lockRange = 90.0f;         ///< metres
    std::vector<std::string> targetTags{"Enemy"};
    bool showCrosshair = false;
    bool selected = false;           ///< only a selected launcher locks on and draws
    Ref<SceneObject> shooter;        ///< "owner": who fires; empty: the nearest damageable above, else the root
    Ref<SceneObject> muzzle;         ///< where rounds leave; empty: this object
    LayerMask hitMask = LayerMask::all(); ///< what a bullet's line cast may stop on (triggers never)
    bool ejectShells = true;
    int poolSize = 8;                ///< objects of each pooled kind
    float groundHeight = 0.0f;       ///< world y where shells bounce and rockets burst (m)
    Color tracerColor{1.0f, 0.9f, 0.4f, 1};
    float tracerWidth = 0.06f;       ///< metres across a bullet's streak (aircraft guns want more)
    Color rocketColor{0.9f, 0.9f, 0.85f, 1};

    static void describe(ClassBuilder<MissileLauncher>& c);

    /// Fires one round if the interval has passed and a round is loaded. True when it fired.
    bool shoot();
    /// The operation "Shoot" (bindings, console).
    void Shoot() { shoot(); }

    /// The object that fired, as the killer of what its rounds hit.
    SceneObject& ownerObject() const;
    SceneObject* owner() const { return &ownerObject(); }
    SceneObject* lockedTarget() const { return lock_.get(); }
    /// Rounds left in the magazine (after a finished reload).
    int ammo() const;
    bool reloading() const;
    /// The world point the muzzle aims at `distance` metres ahead (for the crosshair).
    Vec3 aimPoint(float distance) const;

    /// A blast's fireball from the pool (and its sound), for this launcher's rockets.
    void showExplosion(const Vec3& at);

    /// Builds the rounds, blasts and shells now instead of at the first frame (once; later
    /// calls do nothing), so that an object made at load and shown in play builds nothing.
    void prepare() { buildPools(); }
    /// A full magazine again and no reload under way: for an object that is used again.
    void refill() {
        ammo_ = -1;
        reloadEnd_ = -1;
    }

    const ObjectPool& tracers() const { return tracers_; }
    const ObjectPool& rockets() const { return rockets_; }
    const ObjectPool& explosions() const { return explosions_; }
    const ObjectPool& shells() const { return shells_; }

    void onFirstFrame() override;
    void onFrame() override;
    void onImmediateGui() override;
    void onDestroy() override;

private:
    SceneObject& muzzleObject() const;
    void buildPools();
    void fireBullet(const Vec3& from, const Vec3& dir);
    void fireRocket(const Vec3& from, const Vec3& dir);
    void updateLock();
    bool isOwn(const SceneObject& o) const;
    Vec3 spreadDirection(const Vec3& dir) const;

    ObjectPool tracers_, rockets_, explosions_, shells_;
    Ref<SceneObject> poolRoot_;
    Ref<SceneObject> flash_;
    Ref<SceneObject> lock_;
    mutable Ref<SceneObject> owner_; ///< the owner found when no shooter is set, kept
    uint64_t lockFrame_ = ~0ull; ///< the frame the lock was last looked for
    double lastShot_ = -1e9;
    double reloadEnd_ = -1;
    int ammo_ = -1;      ///< -1: a full magazine not yet counted
    float flashLeft_ = 0;
    bool built_ = false;
    bool rocket_ = false; ///< `kind` is "rocket" (read when the pools are built)
};

} // namespace engine
