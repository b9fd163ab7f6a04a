// Line casts and the sweeps of the character controller.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameTime.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionLayers.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"

namespace engine {

using namespace physicsdetail;
namespace {
// Keeps the nearest hit on the wanted layers and the collider it belongs to. Triggers are not left
// out: the caller learns of them through hit.isTrigger.
struct LineCallback : btCollisionWorld::ClosestRayResultCallback {
    LineCallback(const btVector3& a, const btVector3& b, uint32_t m, const PhysicsWorld::Impl& i)
        : ClosestRayResultCallback(a, b), mask(m), impl(i) {}
    uint32_t mask;
    const PhysicsWorld::Impl& impl;
    Collider* hitCollider = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // User index 3 is the layer set by enterWorld(). A mask of 8 lets through layer 3: 8 >> 3
        // is 1.
        return (mask >> co->getUserIndex3()) & 1u;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound, Bullet reports the child's index as the triangle index. Without shape
        // info, -1 is passed on.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = impl.colliderAt(r.m_collisionObject->getUserIndex(), child);
        // Returning the fraction unchanged drops this hit, and the ray goes on looking as if it
        // had met nothing.
        if (!c || !c->inSimulation()) return m_closestHitFraction; // left since the last sync
        const btScalar f = ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        hitCollider = c;
        return f;
    }
};

// Finds the first solid thing in the way of a moving shape, leaving out the mover's own object.
// The two ends must differ, or dir can't be normalized; sweep() sees to that.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& a, const btVector3& b, int l, const btCollisionObject* me, const PhysicsWorld::Impl& i)
        : ClosestConvexResultCallback(a, b), layer(l), ignore(me), impl(i), dir((b - a).normalized()) {}
    int layer;
    const btCollisionObject* ignore;
    const PhysicsWorld::Impl& impl;
    btVector3 dir;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (co == ignore || !co->hasContactResponse()) return false; // triggers never stop a sweep
        return CollisionLayers::collides(layer, co->getUserIndex3());
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // Bullet may give the normal in the hit object's space, so it is turned into world space
        // before it is compared with dir.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Moving down onto a floor gives -1 and counts as a hit. Sliding along that floor gives 0
        // and is dropped, so a shape resting on the ground isn't held by it.
        if (n.dot(dir) >= -1e-4f) return m_closestHitFraction; // moving away from it, or along it
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = impl.colliderAt(r.m_hitCollisionObject->getUserIndex(), child);
        if (!c || !c->inSimulation()) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};
} // namespace

// Fills hit just when it returns true; otherwise the caller's hit is left as it was.
bool PhysicsWorld::lineCast(const Vec3& from, const Vec3& to, LayerMask mask, RaycastHit& hit) {
    if (!math::finite(from) || !math::finite(to)) {
        Log::write("Physics.lineCast: refused a non-finite segment");
        return false;
    }
    const float length = glm::length(to - from);
    if (length < 1e-6f) return false;
    // Comes before the ray, so that it meets objects where game code has put them since the last
    // sync.
    syncIfStale();
    LineCallback cb(bt::vec(from), bt::vec(to), mask.bits, *impl_);
    impl_->world.rayTest(bt::vec(from), bt::vec(to), cb);
    if (!cb.hasHit() || !cb.hitCollider) return false;
    hit.point = bt::vec(cb.m_hitPointWorld);
    const Vec3 n = bt::vec(cb.m_hitNormalWorld);
    // A normal too short to normalize would give NaN, so straight up is used in its place.
    hit.normal = glm::length(n) > 1e-6f ? glm::normalize(n) : Vec3(0, 1, 0);
    hit.fraction = cb.m_closestHitFraction;
    // A fraction of 0.25 on a segment 8 long is a distance of 2.
    hit.distance = cb.m_closestHitFraction * length;
    hit.collider = cb.hitCollider;
    hit.object = &cb.hitCollider->object();
    hit.body = cb.hitCollider->attachedRigidBody();
    hit.isTrigger = cb.hitCollider->isTrigger;
    return true;
}

// Returns how much of the way is free: 1 when nothing is hit, 0.25 when the shape stops after a
// quarter. The normal is written just on a hit, so don't read it after a result from a clear path.
float PhysicsWorld::sweep(const btConvexShape& shape, const Vec3& from, const Vec3& to, const Quat& rotation, int layer,
                          const btCollisionObject* ignore, Vec3& normal) {
    if (glm::length(to - from) < 1e-7f) return 1.0f;
    syncIfStale();
    SweepCallback cb(bt::vec(from), bt::vec(to), layer, ignore, *impl_);
    impl_->world.convexSweepTest(&shape, bt::pose(from, rotation), bt::pose(to, rotation), cb, 0.0f);
    if (!cb.hasHit()) return 1.0f;
    normal = glm::normalize(bt::vec(cb.m_hitNormalWorld));
    return cb.m_closestHitFraction;
}

} // namespace engine
