#pragma once
#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class PhysicsWorld;

/// Queries against the physics world of the world that is running now (World::current()).
/// Casts see colliders where the game last put them (moves made since the last step are
/// synced before the first cast of each frame and each step). Triggers are reported too:
/// hit.isTrigger tells them apart.
class Physics {
public:
    /// First hit on the segment from -> to, against the layers of `mask`.
    static bool lineCast(const Vec3& from, const Vec3& to, LayerMask mask, RaycastHit& hit);
    /// Against every layer but IgnoreRaycast.
    static bool lineCast(const Vec3& from, const Vec3& to, RaycastHit& hit);
    static bool lineCast(const Vec3& from, const Vec3& to, LayerMask mask = LayerMask::defaultCast());
    /// First hit along a ray of this length (direction need not be unit).
    static bool rayCast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask, RaycastHit& hit);

    static Vec3 gravity();
    static void setGravity(const Vec3& g);
    /// The physics world of World::current(), or nullptr if physics is not installed.
    static PhysicsWorld* world();
};

} // namespace engine
