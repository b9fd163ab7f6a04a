#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

#include "engine/core/ClassBuilder.h"
#include "engine/physics/ShapeChecks.h"

namespace engine {

void SphereCollider::describe(ClassBuilder<SphereCollider>& c) { c.field(FIELD(radius)); }

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const Vec3& scale, bool) const {
    const Vec3 s = shapecheck::scale(scale);
    return std::make_unique<btSphereShape>(shapecheck::length(*this, "radius", radius, 0.5f) * std::max({s.x, s.y, s.z}));
}

uint64_t SphereCollider::shapeDigest() const { return digest({radius, center.x, center.y, center.z}); }

} // namespace engine
