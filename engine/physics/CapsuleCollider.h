#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A capsule: `height` is the whole length including the caps (m), `direction` the axis
/// (0 x, 1 y, 2 z; data may write "X", "Y", "Z").
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    CapsuleCollider() { watchShapeFields(&radius, sizeof radius + sizeof height + sizeof direction); }
    static void describe(ClassBuilder<CapsuleCollider>& c);

protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale, bool onMovingBody) const override;
    uint64_t shapeDigest() const override;
};

} // namespace engine
