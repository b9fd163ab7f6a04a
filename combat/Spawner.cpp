#include "combat/Spawner.h"
#include "engine/core/ClassBuilder.h"

#include <cmath>

#include "combat/DamageManager.h"
#include "combat/DeadTime.h"
#include "combat/RestingCopy.h"
#include "combat/WeaponScript.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/kits/launcher/MissileLauncher.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

void Spawner::describe(ClassBuilder<Spawner>& c) {
    c.fields(FIELD(Objectman), FIELD(timeSpawn), FIELD(timeSpawnMax), FIELD(enemyCount), FIELD(radiun));
}

void Spawner::onFirstFrame() {
    // The marker is for the editor; in play it is invisible.
    if (auto* r = object().component<MeshRenderer>()) r->setEnabled(false);
    preparePool();
}

SceneObject& Spawner::makeCopy() {
    // Launchers' rounds, wreck and pets, collision objects and the rest are made with it.
    SceneObject& copy = makeRestingCopy(world(), *Objectman, transform().position(), math::identity());
    copy.componentsInChildren<DamageManager>(damageables_, true);
    for (DamageManager* d : damageables_) d->keepOnDeath();
    std::vector<DeadTime*> timers;
    copy.componentsInChildren<DeadTime>(timers, true);
    for (DeadTime* t : timers) t->keepWhenHidden();
    copy.componentsInChildren<WeaponScript>(thrown_, true);
    for (WeaponScript* w : thrown_) w->remember();
    copy.componentsInChildren<MissileLauncher>(launchers_, true);
    // The lists keep their room for revive(), which fills them again in play.
    damageables_.clear();
    thrown_.clear();
    launchers_.clear();
    return copy;
}

void Spawner::preparePool() {
    if (prepared_ || !Objectman) return;
    prepared_ = true;
    const int n = enemyCount > 0 ? int(std::ceil(enemyCount)) : 0;
    pool_.reserve(size_t(n));
    for (int i = 0; i < n; ++i) pool_.emplace_back(makeCopy());
    if (!pool_.empty()) {
        tag_ = pool_.front()->tag();
        baseScaleX_ = pool_.front()->localScale().x;
    }
    else tag_ = Objectman->build(world())->tag(); // nothing to keep, but the tag still counts
}

SceneObject* Spawner::restingCopy() {
    for (auto& r : pool_) {
        // A copy destroyed by something else (a level reset, a scripted destroy) is made again.
        if (!r) r = Ref<SceneObject>(makeCopy());
        if (!r->activeSelf()) return r.get();
    }
    return nullptr;
}

void Spawner::revive(SceneObject& copy) {
    copy.componentsInChildren<DamageManager>(damageables_, true);
    for (DamageManager* d : damageables_) d->revive();
    copy.componentsInChildren<MissileLauncher>(launchers_, true);
    for (MissileLauncher* l : launchers_) l->refill();
    copy.componentsInChildren<WeaponScript>(thrown_, true);
    for (WeaponScript* w : thrown_) w->rearm();
    damageables_.clear();
    launchers_.clear();
    thrown_.clear();
}

void Spawner::onFrame() {
    if (!Objectman) throw MissingReference("Objectman not set");
    preparePool();
    const int alive = world().countWithTag(tag_);
    timeSpawn += 1;
    if (!(enemyCount > float(alive))) return;
    const int interval = timeSpawnMax > 0 ? timeSpawnMax : 10;
    if (timeSpawn < float(interval)) return;
    // Every copy of ours is out: the rest of the tag's population is someone else's.
    SceneObject* copy = restingCopy();
    if (!copy) return;
    const int dx = Random::range(-radiun, radiun - 1);
    const int dz = Random::range(-radiun, radiun - 1);
    copy->setPosition(transform().position() + Vec3(float(dx), 20.0f, float(dz)));
    copy->setRotation(math::identity());
    const float x = baseScaleX_;
    copy->setLocalScale(Vec3(float(Random::range(5, 19)), x, x));
    if (auto* body = copy->component<RigidBody>()) body->setVelocity(Vec3(0));
    revive(*copy);
    copy->setActive(true);
    timeSpawn = 0;
}
