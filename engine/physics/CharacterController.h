#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A capsule moved by game code rather than by forces: move() sweeps it through the world,
/// sliding along walls, climbing steps up to `stepOffset` and slopes up to `slopeLimit`.
/// Other bodies and triggers see it as a kinematic capsule. Triggers do not stop it.
class CharacterController : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;       ///< whole length including the caps (m)
    float stepOffset = 0.3f;   ///< tallest step it climbs (m)
    float slopeLimit = 45.0f;  ///< steepest walkable slope (degrees)
    float skinWidth = 0.02f;   ///< gap kept to surfaces (m)

    CharacterController() { watchShapeFields(&radius, sizeof radius + sizeof height); }
    static void describe(ClassBuilder<CharacterController>& c);

    /// Moves by a world displacement (m) at once; returns the flags of what it touched.
    enum Hit : int { None = 0, Sides = 1, Above = 2, Below = 4 };
    int move(const Vec3& displacement);
    /// Touching walkable ground after the last move.
    bool isGrounded() const { return grounded_; }
    /// Displacement actually made by the last move, divided by the frame time.
    Vec3 velocity() const { return velocity_; }
    int collisionFlags() const { return flags_; }

protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale, bool onMovingBody) const override;
    uint64_t shapeDigest() const override;

private:
    bool grounded_ = false;
    int flags_ = None;
    Vec3 velocity_{0, 0, 0};
};

} // namespace engine
