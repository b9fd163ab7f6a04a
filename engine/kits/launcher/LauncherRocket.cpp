/*
 * Flies a pooled rocket from launch to burst. launch() copies the launcher's settings and
 * activates the object; each physics step then checks lifetime and ground, the proximity fuse and
 * the homing turn, in that order. The fuse, a physics contact, the ground or the end of its life
 * all lead to burst(), which switches the object off and deals the damage. The launcher, owner and
 * target are held as references that are checked on use, since they may vanish during the flight.
 */
#include "engine/kits/launcher/LauncherRocket.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameTime.h"
#include "engine/kits/launcher/Damageable.h"
#include "engine/kits/launcher/LauncherExplosion.h"
#include "engine/kits/launcher/MissileLauncher.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"

namespace engine {

// Settings are copied, so changing the launcher later does not affect rockets in flight. A
// direction too short to normalize becomes +Z.
void LauncherRocket::launch(MissileLauncher& from, const Vec3& at, const Vec3& direction, SceneObject* target) {
    launcher_ = Ref<MissileLauncher>(from);
    owner_ = Ref<SceneObject>(from.owner());
    target_ = Ref<SceneObject>(target);
    Damageable* aimed = target ? Damageable::on(*target) : nullptr;
    // The damageable may sit on an ancestor of the target, so its entry is kept apart from the
    // target itself.
    targetHit_ = aimed ? Damageable::entryOf(*aimed) : Damageable::Entry{};
    direction_ = glm::length(direction) > 1e-6f ? glm::normalize(direction) : Vec3(0, 0, 1);
    speed_ = from.speed;
    turnRate_ = from.turnRate;
    left_ = from.lifeTime;
    groundHeight_ = from.groundHeight;
    damage_ = from.damage;
    blastDamage_ = from.explosionDamage;
    blastRadius_ = from.explosionRadius;
    object().setPositionAndRotation(at, math::lookRotation(direction_));
    if (auto* body = object().component<RigidBody>()) {
        body->setVelocity(direction_ * speed_);
        body->setAngularVelocity(Vec3(0));
    }
    // Activated last, once pose, velocity and flight state are in place.
    object().setActive(true);
}

bool LauncherRocket::isOwn(const SceneObject& o) const {
    const SceneObject* owner = owner_.get();
    return owner && (&o == owner || o.isDescendantOf(*owner));
}

void LauncherRocket::onPhysicsStep() {
    const float dt = GameTime::fixedStep();
    left_ -= dt;
    const Vec3 at = object().position();
    if (left_ <= 0 || at.y < groundHeight_) {
        burst(at, nullptr);
        return;
    }
    // Proximity fuse: the first damageable (other than the shooter) whose sphere it reaches.
    for (const auto& e : Damageable::near(at, kFuseReach)) {
        Damageable* d = e.get();
        if (!d || isOwn(d->damageableObject())) continue;
        // near() gives rough candidates, so the exact distance is tested here, squared to avoid a
        // root.
        const float reach = d->hitRadius() + kFuseReach;
        const Vec3 off = d->hitCentre() - at;
        if (glm::dot(off, off) < reach * reach) {
            // The return must follow at once: the blast inside burst() starts another grid query,
            // which overwrites the view this loop walks.
            burst(at, d);
            return;
        }
    }
    // Homing: turn toward the target's centre by at most turnRate degrees a second.
    SceneObject* t = target_.get();
    // With the target gone or hidden, the rocket keeps its last direction.
    if (t && t->activeInScene()) {
        const Damageable* d = targetHit_.get();
        const Vec3 aim = d ? d->hitCentre() : t->position();
        const Vec3 want = aim - at;
        const float len = glm::length(want);
        if (len > 1e-3f) {
            const Vec3 w = want / len;
            // Rounding can push the dot product of two unit vectors slightly past 1, where acos
            // would give NaN.
            const float angle = std::acos(std::clamp(glm::dot(direction_, w), -1.0f, 1.0f));
            // At 90 degrees a second and a step of 0.02 s this allows 1.8 degrees.
            const float maxTurn = math::radians(turnRate_) * dt;
            if (angle <= maxTurn) direction_ = w;
            else {
                Vec3 axis = glm::cross(direction_, w);
                // The cross product vanishes when the target is straight behind; any perpendicular
                // axis would do to start the turn, and world up is used.
                if (glm::length(axis) < 1e-6f) axis = Vec3(0, 1, 0);
                direction_ = glm::normalize(glm::angleAxis(maxTurn, glm::normalize(axis)) * direction_);
            }
        }
    }
    // Set anew each step, so the speed stays constant whatever the physics did to the body in
    // between.
    if (auto* body = object().component<RigidBody>()) body->setVelocity(direction_ * speed_);
}

void LauncherRocket::onFrame() {
    // The nose follows the flight path (the body itself never needs to turn).
    object().setRotation(math::lookRotation(direction_));
}

void LauncherRocket::onContact(const Contact& contact) {
    // burst() deactivates the object, so a contact delivered after it is dropped here instead of
    // dealing damage twice.
    if (!object().activeSelf()) return;
    SceneObject* other = contact.otherObject;
    if (!other || isOwn(*other)) return;
    burst(object().position(), Damageable::on(*other));
}

// Deactivation comes first because the hits below run game code, which should find the rocket
// already spent. A direct target that is enlisted also lies in the blast, so it takes damage_ and
// then its share of blastDamage_. With a blast radius of 0 there is neither blast nor fireball,
// and if the launcher is gone the damage is still dealt but no fireball shows.
void LauncherRocket::burst(const Vec3& at, Damageable* direct) {
    object().setActive(false);
    SceneObject* killer = owner_.get();
    if (direct && !isOwn(direct->damageableObject())) direct->hit(damage_, killer);
    if (blastRadius_ > 0) {
        LauncherExplosion::blast(at, blastRadius_, blastDamage_, killer);
        if (MissileLauncher* l = launcher_.get()) l->showExplosion(at);
    }
}

} // namespace engine
