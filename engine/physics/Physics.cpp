/*
 * Forwards casts and gravity to the physics world of the running world, looked up anew on each
 * call; when there is none, casts miss, setting gravity does nothing and reading it gives a
 * default.
 */
#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

PhysicsWorld* Physics::world() {
    World* w = World::current();
    return w ? w->system<PhysicsWorld>() : nullptr;
}

bool Physics::lineCast(const Vec3& from, const Vec3& to, LayerMask mask, RaycastHit& hit) {
    PhysicsWorld* pw = world();
    return pw && pw->lineCast(from, to, mask, hit);
}

bool Physics::lineCast(const Vec3& from, const Vec3& to, RaycastHit& hit) {
    return lineCast(from, to, LayerMask::defaultCast(), hit);
}

bool Physics::lineCast(const Vec3& from, const Vec3& to, LayerMask mask) {
    RaycastHit hit;
    return lineCast(from, to, mask, hit);
}

bool Physics::rayCast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask, RaycastHit& hit) {
    const float len = glm::length(direction);
    // The negated test refuses a NaN length too. The direction is normalised below, so (0, 0, 5)
    // with maxDistance 10 ends 10 along z, not 50.
    if (!(len > 1e-9f) || !std::isfinite(maxDistance) || maxDistance <= 0) return false;
    return lineCast(origin, origin + direction / len * maxDistance, mask, hit);
}

Vec3 Physics::gravity() {
    PhysicsWorld* pw = world();
    return pw ? pw->gravity() : Vec3(0, -9.81f, 0);
}

void Physics::setGravity(const Vec3& g) {
    if (PhysicsWorld* pw = world()) pw->setGravity(g);
}

} // namespace engine
