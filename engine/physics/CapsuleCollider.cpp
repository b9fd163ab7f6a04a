/*
 * Turns radius, height and direction into a Bullet capsule sized by the object's scale, and
 * digests those fields together with the center.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

#include "engine/core/ClassBuilder.h"
#include "engine/core/Log.h"
#include "engine/physics/ShapeChecks.h"

namespace engine {

void CapsuleCollider::describe(ClassBuilder<CapsuleCollider>& c) {
    c.fields(FIELD(radius), FIELD(height)).field(FIELD(direction), ValueNames{"X", "Y", "Z"});
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const Vec3& scale, bool) const {
    int axis = direction;
    // Checked before axis indexes the scale vector below, where only 0 to 2 are in range.
    if (axis < 0 || axis > 2) {
        Log::write("CapsuleCollider on " + object().path() + ": direction " + std::to_string(direction) +
                   " is not 0, 1 or 2; using 1 (y)");
        axis = 1;
    }
    const Vec3 s = shapecheck::scale(scale);
    const float along = s[axis];
    // The two axes other than the capsule's own: for y (1) these are 2 and 0. The larger scale
    // wins because the cross-section stays round.
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float r = shapecheck::length(*this, "radius", radius, 0.5f) * across;
    const float h = shapecheck::length(*this, "height", height, 2.0f) * along;
    // The caps are part of the height; a height below the diameter leaves a sphere.
    const float cylinder = std::max(0.0f, h - 2 * r);
    // Bullet takes the length without the caps: radius 0.5 and height 2 at scale 1 give a cylinder
    // of 1.
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

uint64_t CapsuleCollider::shapeDigest() const {
    return digest({radius, height, float(direction), center.x, center.y, center.z});
}

} // namespace engine
