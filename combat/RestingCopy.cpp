/*
 * Builds copies of templates ahead of time and readies what they contain. makeRestingCopy places
 * an inactive copy and hands it to prepareForShowing, which goes through the tree one component
 * type at a time. Damageables call back into makeRestingCopy for their wrecks and pets, so the
 * preparation recurses through nested templates.
 */
#include "combat/RestingCopy.h"

#include <vector>

#include "combat/DamageManager.h"
#include "combat/WeaponController.h"
#include "combat/enemywatch.h"
#include "combat/enemywatch1.h"
#include "engine/anim/AnimationController.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/kits/launcher/MissileLauncher.h"
#include "engine/kits/vehicle/VehicleController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

SceneObject& makeRestingCopy(World& world, const TemplateAsset& tmpl, const Vec3& position, const Quat& rotation) {
    std::unique_ptr<SceneObject> copy = tmpl.build(world);
    // Switched off before attach, so the world never receives it active.
    copy->setActive(false);
    copy->setPosition(position);
    copy->setRotation(rotation);
    SceneObject& placed = world.attach(std::move(copy));
    prepareForShowing(world, placed);
    return placed;
}

namespace {
template <class T, class F>
void each(SceneObject& root, F&& prepare) {
    // Collected before the calls, since preparing a damageable attaches new objects to the world.
    std::vector<T*> found;
    root.componentsInChildren<T>(found, true);
    for (T* c : found) prepare(*c);
}
} // namespace

void prepareForShowing(World& world, SceneObject& root) {
    each<AnimationController>(root, [](AnimationController& a) { a.bindNow(); });
    // prepareRemains works once per object, but each wreck or pet is a new object: templates that
    // led back to themselves would recurse without end.
    each<DamageManager>(root, [](DamageManager& d) { d.prepareRemains(); });
    each<MissileLauncher>(root, [](MissileLauncher& l) { l.prepare(); });
    each<ParticleSystem>(root, [](ParticleSystem& p) { p.prepare(); });
    each<AudioPlayer>(root, [](AudioPlayer& a) { a.prepare(); });
    each<WeaponController>(root, [](WeaponController& w) { w.prepare(); });
    each<enemywatch>(root, [](enemywatch& s) { s.prepare(); });
    each<enemywatch1>(root, [](enemywatch1& s) { s.prepare(); });
    // The wheels' vehicle is built on the collision object that physics keeps for the body.
    if (auto* physics = world.system<PhysicsWorld>()) physics->prepareInactive(root);
    each<VehicleController>(root, [](VehicleController& v) { v.prepare(); });
}
