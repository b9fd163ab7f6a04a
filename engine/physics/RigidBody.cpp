/*
 * Gives a game object's rigid body its velocity, force and sleep calls, each working with or
 * without a Bullet body behind it. With one, reads and writes go to Bullet through the world's
 * PhysicsWorld; without one, the component's own fields hold the velocities, pending pushes and
 * sleep wish until a body exists. Vector writes pass a finite check before they change anything.
 * Activation and deactivation register the component with PhysicsWorld and take it off again.
 */
#include "engine/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/ClassBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

RigidBody::RigidBody() = default;
RigidBody::~RigidBody() = default; // the kept collision object is out of any world: free to go

void RigidBody::describe(ClassBuilder<RigidBody>& c) {
    c.fields(FIELD(mass), FIELD(drag), FIELD(angularDrag), FIELD(useGravity), FIELD(isKinematic),
             FIELD(collisionDetection), FIELD(freezeRotationX), FIELD(freezeRotationY),
             FIELD(freezeRotationZ), FIELD(freezePositionX), FIELD(freezePositionY), FIELD(freezePositionZ))
        .ops(OP(sleep), OP(wakeUp));
}

namespace {
// Null both when the world has no PhysicsWorld and when that has no Bullet body for this
// component; callers then use the kept fields.
btRigidBody* bodyOf(const RigidBody& b) {
    auto* pw = b.world().system<PhysicsWorld>();
    return pw ? pw->bulletBody(b) : nullptr;
}
/// For writes: the physics world polls the body at the next step, asleep or not.
btRigidBody* bodyToWrite(const RigidBody& b) {
    auto* pw = b.world().system<PhysicsWorld>();
    return pw ? pw->bulletBodyToWrite(b) : nullptr;
}
} // namespace

// Callers return on false before touching any state, so one NaN or infinity is dropped whole and
// the previous value stands.
bool RigidBody::checkFinite(const Vec3& v, const char* what) const {
    if (math::finite(v)) return true;
    Log::write(std::string("RigidBody on ") + object().path() + ": refused a non-finite " + what);
    return false;
}

Vec3 RigidBody::velocity() const {
    // The live value wins over velocity_, because the simulation changes it after the last write.
    if (btRigidBody* b = bodyOf(*this)) return bt::vec(b->getLinearVelocity());
    return velocity_;
}

void RigidBody::setVelocity(const Vec3& v) {
    if (!checkFinite(v, "velocity")) return;
    // Stored even when a Bullet body exists, so the value outlives that body.
    velocity_ = v;
    // Set moving, it is awake, also when the body is rebuilt before the next step (made
    // dynamic again after a sleep(): a thrown axe used to stay asleep and drop).
    if (v != Vec3(0)) wantSleep_ = false;
    if (btRigidBody* b = bodyToWrite(*this)) {
        b->setLinearVelocity(bt::vec(v));
        if (v != Vec3(0)) b->activate();
    }
}

Vec3 RigidBody::localVelocity() const { return object().inverseTransformDirection(velocity()); }
void RigidBody::setLocalVelocity(const Vec3& v) { setVelocity(object().transformDirection(v)); }

Vec3 RigidBody::angularVelocity() const {
    if (btRigidBody* b = bodyOf(*this)) return bt::vec(b->getAngularVelocity());
    return angularVelocity_;
}

void RigidBody::setAngularVelocity(const Vec3& w) {
    if (!checkFinite(w, "angular velocity")) return;
    angularVelocity_ = w;
    if (btRigidBody* b = bodyToWrite(*this)) {
        b->setAngularVelocity(bt::vec(w));
        if (w != Vec3(0)) b->activate();
    }
}

void RigidBody::addForce(const Vec3& force, ForceMode mode) {
    if (!checkFinite(force, "force")) return;
    if (isKinematic) return;
    // Made dynamic since the last step: the body in the world is still the kinematic one
    // (it is rebuilt before the next step), so the push is kept for the rebuilt body.
    btRigidBody* b = appliedKinematic_ ? nullptr : bodyToWrite(*this);
    // Zero, negative, NaN and infinite masses count as 1, which keeps the division and products
    // below finite. With mass 2, an impulse of 10 adds 5 m/s and an acceleration of 3 becomes a
    // force of 6.
    const float m = mass > 0 && std::isfinite(mass) ? mass : 1.0f;
    switch (mode) {
    case ForceMode::Force:
        if (b) b->applyCentralForce(bt::vec(force));
        else pendingForce_ += force;
        break;
    case ForceMode::Acceleration:
        if (b) b->applyCentralForce(bt::vec(force * m));
        else pendingForce_ += force * m;
        break;
    case ForceMode::Impulse:
        if (b) b->applyCentralImpulse(bt::vec(force));
        else setVelocity(velocity() + force / m);
        break;
    // Needs no split on b: velocity() and setVelocity() already choose between the Bullet body and
    // the kept field.
    case ForceMode::VelocityChange:
        setVelocity(velocity() + force);
        break;
    }
    // Bullet does not integrate a sleeping body, so a force added without waking it would not move
    // it.
    if (b) b->activate();
}

void RigidBody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (!checkFinite(force, "force") || !checkFinite(worldPoint, "force position")) return;
    btRigidBody* b = bodyToWrite(*this);
    // Without a body there is no centre of mass to measure a lever arm from, so only the linear
    // push is kept; for a kinematic body addForce drops it.
    if (!b || isKinematic) {
        addForce(force, mode);
        return;
    }
    // Bullet takes the point as a world-axis offset from the centre of mass; a push through the
    // centre gives a zero offset and no spin.
    const btVector3 rel = bt::vec(worldPoint) - b->getCenterOfMassPosition();
    if (mode == ForceMode::Force) b->applyForce(bt::vec(force), rel);
    else if (mode == ForceMode::Impulse) b->applyImpulse(bt::vec(force), rel);
    else addForce(force, mode);
    b->activate();
}

// The finite and kinematic checks happen in addForce, after the turn to world axes.
void RigidBody::addRelativeForce(const Vec3& localForce, ForceMode mode) {
    addForce(object().transformDirection(localForce), mode);
}

void RigidBody::addTorque(const Vec3& torque, ForceMode mode) {
    if (!checkFinite(torque, "torque")) return;
    btRigidBody* b = bodyToWrite(*this);
    if (isKinematic) return;
    if (!b) {
        if (mode == ForceMode::Force || mode == ForceMode::Acceleration) pendingTorque_ += torque;
        else angularVelocity_ += torque; // without a body there is no inertia yet: taken as a velocity change
        return;
    }
    switch (mode) {
    case ForceMode::Force: b->applyTorque(bt::vec(torque)); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(bt::vec(torque)); break;
    // Inverting the inverse inertia gives the inertia, which turns the wanted angular acceleration
    // into a torque. About an axis with inertia 4, a request of 3 applies 12, and Bullet divides
    // by 4 again to reach 3 rad/s².
    case ForceMode::Acceleration: b->applyTorque(b->getInvInertiaTensorWorld().inverse() * bt::vec(torque)); break;
    case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + bt::vec(torque)); break;
    }
    b->activate();
}

void RigidBody::sleep() {
    wantSleep_ = true;
    if (btRigidBody* b = bodyToWrite(*this)) {
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        // A body set never to deactivate is only stopped: its state stays, and isSleeping() goes
        // on returning false for it.
        if (b->getActivationState() != DISABLE_DEACTIVATION) b->setActivationState(ISLAND_SLEEPING);
    }
}

void RigidBody::wakeUp() {
    wantSleep_ = false;
    // The true forces activation; without it Bullet ignores the call for static and kinematic
    // bodies.
    if (btRigidBody* b = bodyToWrite(*this)) b->activate(true);
}

bool RigidBody::isSleeping() const {
    // Only a body fully asleep counts; one that Bullet merely marks as ready to sleep is still
    // reported awake.
    if (btRigidBody* b = bodyOf(*this)) return b->getActivationState() == ISLAND_SLEEPING;
    return wantSleep_;
}

void RigidBody::onActivate() {
    if (auto* pw = world().system<PhysicsWorld>()) pw->bodyAdded(*this);
}

void RigidBody::onDeactivate() {
    if (auto* pw = world().system<PhysicsWorld>()) pw->bodyRemoved(*this);
}

} // namespace engine
