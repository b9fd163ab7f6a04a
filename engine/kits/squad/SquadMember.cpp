/*
 * Supplies the senses and manoeuvres that the captain and follower build their physics steps from.
 * think() has to run first in a step, since it updates the target and turns a new hit into a
 * break-off point and end time. breakingOff() then acts on those, and attack() uses the target.
 * Both fly through aircraft_ without checking it, so they may only be called after think() has
 * returned true.
 */
#include "engine/kits/squad/SquadMember.h"

#include <cmath>

#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/kits/flight/AircraftController.h"
#include "engine/kits/launcher/Damageable.h"
#include "engine/kits/launcher/MissileLauncher.h"
#include "engine/physics/RigidBody.h"

namespace engine {

void SquadMember::onCreate() {
    aircraft_ = object().component<AircraftController>();
    if (!aircraft_) Log::write("squad member " + object().name() + ": no AircraftController to fly");
    else aircraft_->controlEnabled = false; // the squad flies it
}

void SquadMember::onFirstFrame() {
    if (launchers.empty()) {
        std::vector<MissileLauncher*> found;
        object().componentsInChildren<MissileLauncher>(found);
        for (MissileLauncher* l : found) launchers.emplace_back(l);
    }
    // Takes the current count as the baseline, so hits from before the first frame do not trigger
    // a break-off.
    if (Damageable* d = Damageable::on(object())) hitsSeen_ = d->hitsTaken();
}

SceneObject* SquadMember::nearestTarget() const {
    const Vec3 at = object().position();
    SceneObject* best = nullptr;
    // Starting from the squared range makes one comparison do both jobs: reject what is out of
    // range and keep the nearest.
    float bestDist = engageRange * engageRange;
    for (const auto& e : Damageable::all()) {
        Damageable* d = e.get();
        if (!d) continue;
        SceneObject& o = d->damageableObject();
        if (!o.activeInScene()) continue;
        bool tagged = false;
        for (const auto& t : targetTags) tagged = tagged || o.compareTag(t);
        if (!tagged) continue;
        const Vec3 off = o.position() - at;
        const float dd = glm::dot(off, off);
        if (dd < bestDist) {
            bestDist = dd;
            best = &o;
        }
    }
    return best;
}

bool SquadMember::think() {
    if (!aircraft_) return false;
    // A target is kept while it stays within a little more than the engage range.
    SceneObject* t = target_.get();
    if (t) {
        const Vec3 off = t->position() - object().position();
        // At an engageRange of 420 a target is held out to 546 m, which stops it flickering in and
        // out at the edge. While held, it is not swapped for a nearer one.
        const float keep = engageRange * 1.3f;
        if (!t->activeInScene() || glm::dot(off, off) > keep * keep) t = nullptr;
    }
    if (!t) t = nearestTarget();
    target_ = Ref<SceneObject>(t);
    // Any change in the count matters, not its size: several hits between two steps make one
    // break-off, and a hit during a break-off sets a new point and restarts the time.
    if (Damageable* d = Damageable::on(object()); d && d->hitsTaken() != hitsSeen_) {
        hitsSeen_ = d->hitsTaken();
        // Away from whoever fired (or straight on when unknown), and up.
        const Vec3 at = object().position();
        Vec3 away = object().forward();
        if (SceneObject* a = d->lastAttacker()) {
            const Vec3 off = at - a->position();
            if (glm::length(off) > 1e-3f) away = glm::normalize(off);
        }
        // Flattened so that the climb is just the 120 m added below. An attacker straight above or
        // below leaves no horizontal direction, hence the fixed fallback.
        away.y = 0;
        if (glm::length(away) < 1e-3f) away = Vec3(0, 0, 1);
        breakAway_ = at + glm::normalize(away) * 400.0f + Vec3(0, 120, 0);
        breakOffEnd_ = GameTime::time() + breakOffTime;
    }
    return true;
}

bool SquadMember::breakingOff() {
    if (GameTime::time() >= breakOffEnd_) return false;
    state = "breakoff";
    aircraft_->flyToward(breakAway_, aircraft_->maxSpeed);
    return true;
}

void SquadMember::attack() {
    SceneObject* t = target_.get();
    if (!t) return;
    state = "engage";
    const Vec3 at = object().position();
    Vec3 aim = t->position();
    if (auto* body = t->component<RigidBody>()) {
        // Lead the target by the time a round takes to get there (about 300 m/s).
        const float lead = glm::length(aim - at) / 300.0f;
        // At 150 m the lead is 0.5 s, so a target moving at 40 m/s is aimed at 20 m ahead of
        // itself.
        aim += body->velocity() * lead;
    }
    aircraft_->flyToward(aim, attackSpeed);
    const Vec3 off = aim - at;
    const float dist = glm::length(off);
    // Range and cone are measured to the led point, not to the target. The lower bound also keeps
    // the division by dist below valid.
    if (dist > fireRange || dist < 1e-3f) return;
    const float cosCone = std::cos(math::radians(fireCone));
    // Both vectors have unit length, so the dot product is the cosine of the angle off the nose;
    // with a 10 degree cone it must reach about 0.985.
    if (glm::dot(off / dist, object().forward()) < cosCone) return;
    for (auto& l : launchers)
        if (MissileLauncher* m = l.get(); m && m->object().activeInScene()) m->shoot();
}

} // namespace engine
