/*
 * Spins an object about its local z axis while `activated` is set; a contact ends the spin, puts
 * the body to sleep and shows the explosion. For reuse, remember must run before the first
 * contact, since rearm restores what it saved.
 */
#include "combat/WeaponScript.h"
#include "engine/core/ClassBuilder.h"

#include "engine/core/GameTime.h"
#include "engine/physics/RigidBody.h"

using namespace engine;

void WeaponScript::describe(ClassBuilder<WeaponScript>& c) {
    c.fields(FIELD(activated), FIELD(rotationSpeed), FIELD(explosion));
}

void WeaponScript::onFrame() {
    if (!activated) return;
    Vec3 e = transform().localEulerAngles();
    // Scaled by frame time: 360 degrees per second over a 0.02 s frame adds 7.2 degrees.
    e.z += rotationSpeed * GameTime::frameTime();
    transform().setLocalEulerAngles(e);
}

void WeaponScript::onContact(const Contact&) {
    RigidBody& body = requireComponent<RigidBody>();
    body.sleep();
    body.collisionDetection = CollisionDetection::ContinuousSpeculative;
    activated = false;
    explosion->setActive(true);
}

void WeaponScript::remember() {
    madeActivated_ = activated;
    if (auto* body = object().component<RigidBody>()) madeDetection_ = int(body->collisionDetection);
}

void WeaponScript::rearm() {
    activated = madeActivated_;
    if (explosion) explosion->setActive(false);
    // Still -1 when remember found no body; the detection is then left alone.
    if (madeDetection_ >= 0)
        if (auto* body = object().component<RigidBody>())
            body->collisionDetection = CollisionDetection(madeDetection_);
}
