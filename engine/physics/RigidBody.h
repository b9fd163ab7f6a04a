#pragma once
#include <memory>

#include "engine/core/EnumNames.h"
#include "engine/core/GameComponent.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;
struct PhysicsEntry;

enum class CollisionDetection {
    Discrete,              ///< fast; a small fast body may pass through thin walls
    Continuous,            ///< swept against the world each step
    ContinuousDynamic,     ///< the same as Continuous here
    ContinuousSpeculative, ///< the same as Continuous here (Bullet's predictive contacts)
};
constexpr EnumNames<4> enumNames(CollisionDetection) {
    return {"collision detection", {"discrete", "continuous", "continuousDynamic", "continuousSpeculative"}};
}

/// How addForce applies its vector.
enum class ForceMode {
    Force,          ///< N, over the step
    Impulse,        ///< N·s, at once
    Acceleration,   ///< m/s², over the step, mass ignored
    VelocityChange, ///< m/s, at once, mass ignored
};

/// A body moved by the physics world. Its colliders are the ones on its object and on the
/// descendants that have no body of their own. Velocities are in m/s and rad/s, world axes.
/// Written while the body is not in the world (inactive, or before the first step), they
/// are kept and applied when it enters; a deactivated body keeps its velocity for when it
/// comes back.
class RigidBody : public GameComponent {
public:
    float mass = 1.0f;          ///< kg; 0 or below is refused (1 is used, logged)
    float drag = 0.0f;          ///< linear damping: v /= 1 + drag·dt each step
    float angularDrag = 0.05f;  ///< angular damping, the same law
    bool useGravity = true;
    bool isKinematic = false;   ///< follows its transform, pushes dynamic bodies, never pushed
    CollisionDetection collisionDetection = CollisionDetection::Discrete;
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;
    bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;

    RigidBody();
    ~RigidBody() override;
    static void describe(ClassBuilder<RigidBody>& c);

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    /// Velocity in the body's own axes (x right, y up, z forward).
    Vec3 localVelocity() const;
    void setLocalVelocity(const Vec3& v);
    Vec3 angularVelocity() const; ///< rad/s
    void setAngularVelocity(const Vec3& w);

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addImpulse(const Vec3& impulse) { addForce(impulse, ForceMode::Impulse); }
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);

    void sleep();
    void wakeUp();
    bool isSleeping() const;
    /// Every rotation axis at once.
    void setFreezeRotation(bool frozen) { freezeRotationX = freezeRotationY = freezeRotationZ = frozen; }

    void onActivate() override;
    void onDeactivate() override;

private:
    friend class PhysicsWorld;
    bool checkFinite(const Vec3& v, const char* what) const;
    int entry_ = -1;                 ///< its collision object in the physics world
    int listIndex_ = -1;             ///< slot in the physics world's list of bodies
    Vec3 velocity_{0, 0, 0};         ///< kept while out of the world
    Vec3 angularVelocity_{0, 0, 0};
    Vec3 pendingForce_{0, 0, 0};     ///< forces written while out of the world, applied on entry
    Vec3 pendingTorque_{0, 0, 0};
    bool wantSleep_ = false;
    // Settings as last applied, to see run-time writes to the fields.
    float appliedMass_ = -1;
    bool appliedKinematic_ = false;
    uint32_t appliedFlags_ = 0;
    CollisionDetection appliedDetection_ = CollisionDetection::Discrete;
    /// Its collision object and shapes while it is out of the world, for its return.
    std::unique_ptr<PhysicsEntry> kept_;
};

} // namespace engine
