#include "engine/physics/BoxCollider.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

#include "engine/core/ClassBuilder.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/ShapeChecks.h"

namespace engine {

void BoxCollider::describe(ClassBuilder<BoxCollider>& c) { c.field(FIELD(size)); }

namespace {
// Keep the margin inside small boxes so they do not swell (s: full extents, m).
float boxMargin(const Vec3& s) { return std::min(0.04f, 0.2f * std::min({s.x, s.y, s.z})); }
} // namespace

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const Vec3& scale, bool) const {
    const Vec3 s = shapecheck::size(*this, "size", size, Vec3(1)) * shapecheck::scale(scale);
    auto shape = std::make_unique<btBoxShape>(bt::vec(s * 0.5f));
    shape->setMargin(boxMargin(s));
    return shape;
}

bool BoxCollider::rescaleShape(btCollisionShape& shape, const Vec3& from, const Vec3& to) const {
    if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    auto* box = static_cast<btBoxShape*>(&shape);
    // Bullet's box scales its outer extents by its local scaling, relative to the extents it
    // was made with: the size field is unchanged, so the ratio of the scales is all it needs.
    const Vec3 ratio = shapecheck::scale(to) / shapecheck::scale(from);
    box->setLocalScaling(box->getLocalScaling() * bt::vec(ratio));
    box->setMargin(boxMargin(bt::vec(box->getHalfExtentsWithMargin()) * 2.0f));
    return true;
}

uint64_t BoxCollider::shapeDigest() const { return digest({size.x, size.y, size.z, center.x, center.y, center.z}); }

} // namespace engine
