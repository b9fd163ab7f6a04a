#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/ClassBuilder.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/ShapeChecks.h"

namespace engine {

void BoxCollider::describe(ClassBuilder<BoxCollider>& c) { c.field(FIELD(size)); }

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const Vec3& scale, bool) const {
    const Vec3 s = shapecheck::size(*this, "size", size, Vec3(1)) * shapecheck::scale(scale);
    auto shape = std::make_unique<btBoxShape>(bt::vec(s * 0.5f));
    // Keep the margin inside small boxes so they do not swell.
    shape->setMargin(std::min(0.04f, 0.2f * std::min({s.x, s.y, s.z})));
    return shape;
}

uint64_t BoxCollider::shapeDigest() const { return digest({size.x, size.y, size.z, center.x, center.y, center.z}); }

} // namespace engine
