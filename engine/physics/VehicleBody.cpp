#include "engine/physics/VehicleBody.h"
#include "engine/core/ClassBuilder.h"

#include <cmath>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/core/MissingReference.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

namespace {
constexpr float kDeg = 3.14159265358979f / 180.0f;

/// The wheels' rays: the closest solid that is not the chassis and lies in the mask. A
/// static collider is not a Bullet rigid body; the vehicle's friction needs one, so such hits
/// report Bullet's shared fixed body.
struct ChassisRaycaster : btVehicleRaycaster {
    btCollisionWorld* world = nullptr;
    const btCollisionObject* chassis = nullptr;
    uint32_t mask = 0xFFFFFFFFu;

    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& a, const btVector3& b, const btCollisionObject* self, uint32_t m)
            : ClosestRayResultCallback(a, b), self_(self), mask_(m) {
            // Bullet's default ray against a convex shape errs by decimetres on a large box
            // (a ground plate); the GJK cast is exact enough for a suspension.
            m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        }
        const btCollisionObject* self_;
        uint32_t mask_;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (co == self_ || !co->hasContactResponse()) return false;
            return (mask_ >> co->getUserIndex3()) & 1u;
        }
    };

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        Callback cb(from, to, chassis, mask);
        world->rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        btVector3 n = cb.m_hitNormalWorld;
        result.m_hitNormalInWorld = n.length2() > 1e-12f ? n.normalized() : btVector3(0, 1, 0);
        result.m_distFraction = cb.m_closestHitFraction;
        if (auto* rb = const_cast<btRigidBody*>(btRigidBody::upcast(cb.m_collisionObject))) return rb;
        return &btTypedConstraint::getFixedBody();
    }
};
} // namespace

struct VehicleBody::Impl {
    std::vector<WheelSettings> wheels;
    std::vector<float> engine, brake, steer; ///< commands, kept across rebuilds
    std::vector<WheelState> state;
    btRaycastVehicle::btVehicleTuning tuning;
    ChassisRaycaster raycaster;
    /// Kept while the body is out of the world (and across a change of wheels), so that a
    /// car shown again rebuilds its wheels in the room they had.
    std::unique_ptr<btRaycastVehicle> vehicle;
    btRigidBody* madeFor = nullptr;  ///< the Bullet body `vehicle` was made on
    btRigidBody* chassis = nullptr;  ///< the Bullet body the wheels are built on now; nullptr: not in use
    float forwardSpeed = 0;
    int grounded = 0;

    /// The vehicle in use, or nullptr when the wheels are not built on a body.
    btRaycastVehicle* active() const { return chassis ? vehicle.get() : nullptr; }

    void build(btRigidBody* rb, btCollisionWorld& cw) {
        raycaster.world = &cw;
        raycaster.chassis = rb;
        if (vehicle && madeFor == rb) {
            vehicle->m_wheelInfo.resize(0); // fresh wheels below, as on a new vehicle
        } else {
            vehicle = std::make_unique<btRaycastVehicle>(tuning, rb, &raycaster);
            vehicle->setCoordinateSystem(0, 1, 2);
            madeFor = rb;
        }
        for (const WheelSettings& w : wheels) {
            btRaycastVehicle::btVehicleTuning t;
            t.m_suspensionStiffness = w.stiffness;
            t.m_suspensionCompression = w.compressionDamping;
            t.m_suspensionDamping = w.relaxationDamping;
            t.m_maxSuspensionTravelCm = w.maxTravel * 100.0f;
            t.m_frictionSlip = w.frictionSlip;
            t.m_maxSuspensionForce = 1e9f; // the spring is per kg; no extra cap
            btWheelInfo& info = vehicle->addWheel(bt::vec(w.connection), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                  w.restLength, w.radius, t, w.front);
            info.m_rollInfluence = w.rollInfluence;
        }
        chassis = rb;
    }
};

VehicleBody::VehicleBody() : impl_(std::make_unique<Impl>()) {}
VehicleBody::~VehicleBody() = default;

void VehicleBody::describe(ClassBuilder<VehicleBody>& c) { c.field("groundMask", &VehicleBody::groundMask); }

int VehicleBody::addWheel(const WheelSettings& w) {
    Impl& im = *impl_;
    im.wheels.push_back(w);
    im.engine.push_back(0);
    im.brake.push_back(0);
    im.steer.push_back(0);
    im.state.push_back(WheelState{});
    im.chassis = nullptr; // rebuilt with the new wheel before the next step
    return int(im.wheels.size()) - 1;
}

void VehicleBody::clearWheels() {
    Impl& im = *impl_;
    im.wheels.clear();
    im.engine.clear();
    im.brake.clear();
    im.steer.clear();
    im.state.clear();
    im.chassis = nullptr;
}

int VehicleBody::wheelCount() const { return int(impl_->wheels.size()); }

static void checkIndex(const VehicleBody& v, int i) {
    if (i < 0 || i >= v.wheelCount())
        throw MissingReference("VehicleBody wheel " + std::to_string(i) + " of " + std::to_string(v.wheelCount()));
}

const WheelSettings& VehicleBody::wheel(int i) const {
    checkIndex(*this, i);
    return impl_->wheels[size_t(i)];
}

void VehicleBody::setEngineForce(int i, float n) {
    checkIndex(*this, i);
    impl_->engine[size_t(i)] = std::isfinite(n) ? n : 0.0f;
}

void VehicleBody::setBrake(int i, float n) {
    checkIndex(*this, i);
    impl_->brake[size_t(i)] = std::isfinite(n) ? std::max(0.0f, n) : 0.0f;
}

void VehicleBody::setSteering(int i, float deg) {
    checkIndex(*this, i);
    impl_->steer[size_t(i)] = std::isfinite(deg) ? deg : 0.0f;
}

void VehicleBody::setGrip(int i, float slip) {
    checkIndex(*this, i);
    if (!std::isfinite(slip) || slip < 0) return;
    impl_->wheels[size_t(i)].frictionSlip = slip;
    if (btRaycastVehicle* v = impl_->active()) v->getWheelInfo(i).m_frictionSlip = slip;
}

WheelState VehicleBody::wheelState(int i) const {
    checkIndex(*this, i);
    return impl_->state[size_t(i)];
}

float VehicleBody::forwardSpeed() const { return impl_->forwardSpeed; }
int VehicleBody::groundedWheels() const { return impl_->grounded; }

void VehicleBody::onActivate() {
    if (auto* pw = world().system<PhysicsWorld>()) pw->vehicleAdded(*this);
}

void VehicleBody::onDeactivate() {
    detach();
    if (auto* pw = world().system<PhysicsWorld>()) pw->vehicleRemoved(*this);
}

void VehicleBody::detach() {
    impl_->chassis = nullptr; // the vehicle's memory stays for the next build
    impl_->forwardSpeed = 0;
    impl_->grounded = 0;
}

void VehicleBody::prepare(PhysicsWorld& pw) {
    Impl& im = *impl_;
    auto* body = object().component<RigidBody>();
    btRigidBody* rb = body ? pw.keptBulletBody(*body) : nullptr;
    if (!rb || im.wheels.empty() || (im.vehicle && im.madeFor == rb)) return;
    im.build(rb, pw.bullet());
    im.chassis = nullptr; // built, not in use: the first step builds the wheels again in this room
}

void VehicleBody::prepareStep(PhysicsWorld& pw, float dt) {
    Impl& im = *impl_;
    auto* body = object().component<RigidBody>();
    btRigidBody* rb = body && body->live() ? pw.bulletBody(*body) : nullptr;
    if (!rb || rb->isStaticOrKinematicObject() || im.wheels.empty()) {
        if (im.chassis) detach();
        return;
    }
    if (rb != im.chassis) im.build(rb, pw.bullet());
    im.raycaster.mask = groundMask.bits;
    btRaycastVehicle& v = *im.vehicle;
    bool driven = false;
    for (int i = 0; i < v.getNumWheels(); ++i) {
        const size_t k = size_t(i);
        v.applyEngineForce(im.engine[k], i);
        // Bullet's brake is the rolling impulse a wheel may take in one step.
        v.setBrake(im.brake[k] * dt, i);
        // Bullet steers positive toward +x about its down axis; ours is right-positive too.
        v.setSteeringValue(im.steer[k] * kDeg, i);
        driven = driven || im.engine[k] != 0 || im.steer[k] != 0;
    }
    if (driven) rb->activate(true);
    if (rb->isActive()) v.updateVehicle(dt);
    im.forwardSpeed = rb->getLinearVelocity().dot(rb->getWorldTransform().getBasis().getColumn(2));
    im.grounded = 0;
    for (int i = 0; i < v.getNumWheels(); ++i) {
        const btWheelInfo& w = v.getWheelInfo(i);
        WheelState& s = im.state[size_t(i)];
        s.grounded = w.m_raycastInfo.m_isInContact;
        s.spin = -w.m_rotation / kDeg;
        s.steering = w.m_steering / kDeg;
        s.suspension = w.m_raycastInfo.m_suspensionLength;
        s.grip = w.m_skidInfo;
        s.contactPoint = bt::vec(w.m_raycastInfo.m_contactPointWS);
        im.grounded += s.grounded ? 1 : 0;
    }
}

} // namespace engine
