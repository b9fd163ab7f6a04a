#pragma once
#include <memory>
#include <vector>

#include "engine/core/GameComponent.h"
#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"

namespace engine {

class PhysicsWorld;
class RigidBody;

/// One wheel of a VehicleBody, in the chassis's own axes (x right, y up, z forward; metres,
/// from the body's origin, which is its centre of mass).
struct WheelSettings {
    Vec3 connection{0, 0, 0};       ///< where the suspension is fixed to the chassis
    float radius = 0.4f;            ///< m
    float restLength = 0.3f;        ///< suspension length at rest (m)
    float maxTravel = 0.3f;         ///< how far it compresses from rest (m)
    float stiffness = 25.0f;        ///< spring, per kg of chassis (N/m/kg)
    float compressionDamping = 2.5f;///< per kg of chassis
    float relaxationDamping = 3.5f; ///< per kg of chassis
    float frictionSlip = 2.0f;      ///< grip: the friction impulse a wheel takes before it slides
    float rollInfluence = 0.1f;     ///< 0: side forces at the centre of mass (no roll), 1: at the ground
    bool front = false;
};

/// What a wheel did in the last step.
struct WheelState {
    bool grounded = false;
    float spin = 0;        ///< accumulated rotation about the axle (degrees, forward rolling positive)
    float steering = 0;    ///< degrees, positive to the right
    float suspension = 0;  ///< current suspension length (m)
    float grip = 1;        ///< 1 rolling, toward 0 sliding
    Vec3 contactPoint{0, 0, 0};
};

/// A raycast vehicle on the RigidBody of the same object: each wheel is a ray along the
/// chassis's down axis with a spring and damper, and friction that lets it roll forward and
/// grip sideways up to its slip limit. Engine force, brake and steering are set per wheel by
/// a controller (kits); this class holds the physics and no driving behaviour.
///
/// The wheels ride on whichever Bullet body the RigidBody has: rebuilt or re-entered bodies
/// are picked up before the next step. The rays see every layer of `groundMask` except the
/// chassis itself and triggers. Steps allocate nothing once the wheels are set.
class VehicleBody : public GameComponent {
public:
    LayerMask groundMask = LayerMask::all();

    VehicleBody();
    ~VehicleBody() override;
    static void describe(ClassBuilder<VehicleBody>& c);

    int addWheel(const WheelSettings& w);
    void clearWheels();
    int wheelCount() const;
    const WheelSettings& wheel(int index) const;
    /// Forward drive on a wheel (N, negative backwards).
    void setEngineForce(int index, float newtons);
    /// Braking force on a wheel (N); it never pushes the car backwards.
    void setBrake(int index, float newtons);
    /// Steering angle of a wheel (degrees, positive to the right).
    void setSteering(int index, float degrees);
    /// Friction slip of a wheel from now on (a skid-steered hull loosens its grip to turn).
    void setGrip(int index, float frictionSlip);
    WheelState wheelState(int index) const;
    /// Chassis speed along its own forward axis (m/s, negative backwards); 0 out of the world.
    float forwardSpeed() const;
    /// Wheels touching the ground after the last step.
    int groundedWheels() const;
    /// Builds the wheels' Bullet vehicle now on the body's kept collision object (made at
    /// load by PhysicsWorld::prepareInactive), so that a car first shown in play allocates
    /// nothing then. Does nothing without wheels or a kept body.
    void prepare(PhysicsWorld& world);

    void onActivate() override;
    void onDeactivate() override;

    struct Impl;

private:
    friend class PhysicsWorld;
    /// Called by the physics world before each Bullet tick.
    void prepareStep(PhysicsWorld& world, float dt);
    void detach();
    std::unique_ptr<Impl> impl_;
    int listIndex_ = -1;
};

} // namespace engine
