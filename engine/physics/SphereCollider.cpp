/*
 * Builds and resizes the Bullet sphere for a collider, using the largest axis of the cleaned scale
 * so the shape stays a sphere.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

#include "engine/core/ClassBuilder.h"
#include "engine/physics/ShapeChecks.h"

namespace engine {

void SphereCollider::describe(ClassBuilder<SphereCollider>& c) { c.field(FIELD(radius)); }

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const Vec3& scale, bool) const {
    const Vec3 s = shapecheck::scale(scale);
    // A radius of 0.5 under scale (1, 3, 2) gives 1.5.
    return std::make_unique<btSphereShape>(shapecheck::length(*this, "radius", radius, 0.5f) * std::max({s.x, s.y, s.z}));
}

bool SphereCollider::rescaleShape(btCollisionShape& shape, const Vec3& from, const Vec3& to) const {
    if (shape.getShapeType() != SPHERE_SHAPE_PROXYTYPE) return false;
    auto* sphere = static_cast<btSphereShape*>(&shape);
    // Cleaned as in makeShape, which also keeps the divisor at 0.001 or more. Going from (1, 3, 2)
    // to (2, 2, 2) turns 1.5 into 1.5 * 2 / 3 = 1, so `from` must be the scale the shape has now.
    const Vec3 a = shapecheck::scale(from), b = shapecheck::scale(to);
    // The radius follows the largest axis, as makeShape() takes it.
    sphere->setUnscaledRadius(sphere->getImplicitShapeDimensions().x() * std::max({b.x, b.y, b.z}) /
                              std::max({a.x, a.y, a.z}));
    return true;
}

uint64_t SphereCollider::shapeDigest() const { return digest({radius, center.x, center.y, center.z}); }

} // namespace engine
