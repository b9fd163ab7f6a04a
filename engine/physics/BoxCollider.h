#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A box of `size` (m, before the object's scale) around `center`.
class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
    BoxCollider() { watchShapeFields(&size, sizeof size); }
    static void describe(ClassBuilder<BoxCollider>& c);

protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale, bool onMovingBody) const override;
    bool rescaleShape(btCollisionShape& shape, const Vec3& from, const Vec3& to) const override;
    uint64_t shapeDigest() const override;
};

} // namespace engine
