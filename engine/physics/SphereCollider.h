#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A sphere of `radius` (m); a non-uniform scale takes its largest axis.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    SphereCollider() { watchShapeFields(&radius, sizeof radius); }
    static void describe(ClassBuilder<SphereCollider>& c);

protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale, bool onMovingBody) const override;
    bool rescaleShape(btCollisionShape& shape, const Vec3& from, const Vec3& to) const override;
    uint64_t shapeDigest() const override;
};

} // namespace engine
