#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/GameComponent.h"
#include "engine/core/Math.h"

namespace engine {

class EngineSound;
class RigidBody;
class VehicleBody;

/// What a VehicleController drives as (see the class).
enum class VehicleKind { Car, Tank, Flying };
constexpr EnumNames<3> enumNames(VehicleKind) { return {"vehicle kind", {"car", "tank", "flying"}}; }
/// The wheels the engine drives.
enum class WheelDrive { Rear, Front, All };
constexpr EnumNames<3> enumNames(WheelDrive) { return {"driven wheels", {"rear", "front", "all"}}; }

/// Drives a VehicleBody (added on the same object if missing) from the named inputs:
/// "Vertical" is the pedal (forward / brake, then reverse), "Horizontal" the steering, the
/// "Lift" axis (keys E / Q, gamepad shoulders) the flying height, "Handbrake" (Space, gamepad
/// B) the rear brakes. Keyboard, gamepad and the on-screen MobileDriveControls all write
/// these, so they drive alike.
///
/// Three kinds, by `kind`:
/// - "car": wheels from `wheelPositions` (those ahead of the centre steer), an engine with
///   automatic gears whose revolutions come from the wheel speed, braking, and steering that
///   narrows from `maxSteerAngle` at rest to `highSpeedSteerAngle` at `steerFadeSpeed`;
/// - "tank": the same wheels driven by side (skid steering): the hull turns at
///   `tankTurnRate` on the spot and slower when driving;
/// - "flying": a car on the ground; "Lift" up takes off and it hovers, flies at the pedal,
///   turns and banks the `bankModel`; held down near the ground it lands and drives again.
///
/// The game reads and writes `speed()`, `controlEnabled` (input is read only while set) and
/// `engineRunning` (no drive, no engine sound while clear). The engine sound, if set, runs
/// while the engine runs: it hears the revolutions (0 at idle .. 1 at `maxRpm`), the load
/// (the pedal pulling, 0 coasting or braking) and every gear change.
///
/// The vehicle the player drives is the one activated last among the active controllers
/// whose control is enabled (activePlayerVehicle): what the on-screen controls look up.
///
/// Stability, on the wheels (car and tank): `antiRoll` pulls the hull back toward upright
/// with an angular acceleration of `antiRoll` × sin(lean) (1/s²) and `antiRollDamping` takes
/// out the roll and pitch rates (1/s), as anti-roll bars and a low centre of mass do; yaw is
/// left to the wheels. And what driving games do when that is not enough: a vehicle that has
/// lain on its side or its roof (leaning more than `flippedLean` degrees), or that has been
/// stuck with the pedal down (slower than 1 m/s with fewer than half its wheels on the
/// ground), for `rightAfter` seconds is righted: one lying over where it is, one stuck back
/// on the last spot where it drove on all its wheels (the road behind it; where it is when
/// there is none within 40 m): lifted `rightLift` metres, upright on its heading, at rest
/// (log line "righted: PATH").
///
/// An AnimationController on the same object gets how fast the vehicle goes (m/s, forward or
/// back) in its float "Speed" every frame, so that its states can follow the driving (a
/// tank's idler wheels).
class VehicleController : public GameComponent {
public:
    VehicleKind kind = VehicleKind::Car;  ///< data: "car", "tank" or "flying"
    bool controlEnabled = true;
    bool engineRunning = true;
    // Wheels (chassis axes, metres).
    std::vector<Vec3> wheelPositions;     ///< suspension mounts; z > 0 steers
    std::vector<Ref<SceneObject>> wheelModels; ///< optional, same order: spun and steered
    float wheelRadius = 0.45f;
    float suspensionRest = 0.35f;
    float suspensionStiffness = 30.0f;    ///< per kg
    float suspensionDamping = 3.0f;       ///< per kg
    float grip = 2.2f;                    ///< wheel friction slip
    float rollInfluence = 0.05f;
    WheelDrive drive = WheelDrive::Rear;  ///< data: "rear", "front" or "all"
    // Engine and gears.
    float maxTorque = 420.0f;             ///< N·m at the crank
    std::vector<float> gearRatios{3.3f, 2.1f, 1.5f, 1.15f, 0.92f};
    float reverseRatio = 3.2f;
    float finalDrive = 3.6f;
    float idleRpm = 900.0f;
    float maxRpm = 6500.0f;
    float shiftUpRpm = 5600.0f;
    float shiftDownRpm = 2400.0f;
    float topSpeed = 38.0f;               ///< m/s forward; reverse is a third of it
    float brakeForce = 24000.0f;          ///< N, all wheels together
    float coastBrake = 1800.0f;           ///< N while the pedal is released
    float airDrag = 0.45f;                ///< N per (m/s)²
    // Steering.
    float maxSteerAngle = 35.0f;          ///< degrees at rest
    float highSpeedSteerAngle = 7.0f;     ///< degrees at steerFadeSpeed and above
    float steerFadeSpeed = 30.0f;         ///< m/s
    float steerRate = 160.0f;             ///< degrees per second the wheels turn
    // Stability and righting.
    float antiRoll = 0.0f;                ///< 1/s² of angular acceleration per unit of sin(lean)
    float antiRollDamping = 0.0f;         ///< 1/s taken out of the roll and pitch rates
    float flippedLean = 70.0f;            ///< degrees from upright that count as lying over
    float rightAfter = 3.0f;              ///< s lying over or stuck before it is righted; 0: never
    float rightLift = 1.0f;               ///< m it is lifted when righted
    // Tank.
    float tankTurnRate = 60.0f;           ///< degrees per second on the spot
    // Flying.
    float climbRate = 6.0f;               ///< m/s at full lift
    float flyThrust = 22.0f;              ///< m/s² at full pedal
    float flyTopSpeed = 40.0f;            ///< m/s
    float flyTurnRate = 70.0f;            ///< degrees per second
    float bankAngle = 25.0f;              ///< degrees of roll at full turn
    float maxAltitude = 60.0f;            ///< m above the take-off height
    Ref<SceneObject> bankModel;           ///< the visual rolled into turns
    // Sound.
    Ref<EngineSound> engineSound;
    // Inputs.
    std::string throttleAxis = "Vertical";
    std::string steerAxis = "Horizontal";

    static void describe(ClassBuilder<VehicleController>& c);

    /// Forward speed (m/s, negative backwards).
    float speed() const;
    /// Sets the forward speed, keeping the sideways and vertical motion.
    void setSpeed(float metresPerSecond);
    void setControlEnabled(bool on) { controlEnabled = on; }
    /// Puts it back on its wheels where it is (what the righting rule does after `rightAfter`).
    void rightNow();
    /// Seconds it has now lain over or been stuck without a break.
    float overTime() const { return overTime_; }
    void setEngineRunning(bool on) { engineRunning = on; }
    /// Revolutions per minute of the engine now; 0 when it is off.
    float rpm() const { return engineRunning ? rpm_ : 0.0f; }
    /// Gear: 1.. forward, -1 reverse.
    int gear() const { return gear_; }
    bool flying() const { return flying_; }
    /// The engine's load now: the pedal pulling the way it drives, 0..1 (0 coasting or braking).
    float load() const { return load_; }
    /// The vehicle under the player's control in `world`: among the active controllers whose
    /// control is enabled, the one activated last; none while the player walks.
    static VehicleController* activePlayerVehicle(const World& world);
    /// Inputs as a script or an AI would set them, used while `controlEnabled` is clear
    /// or when no input is given: pedal and steering -1..1, lift -1..1.
    void setDriveInput(float pedal, float steer, float lift = 0, bool handbrake = false);

    /// Builds the wheels now, at load, with the object still inactive (the first physics
    /// step does otherwise), and their Bullet vehicle on the body's kept collision object
    /// when PhysicsWorld::prepareInactive has made it: a car first driven in play allocates
    /// nothing then.
    void prepare();

    void onCreate() override;
    void onActivate() override;
    void onDeactivate() override;
    void onPhysicsStep() override;
    void onLateFrame() override;

private:
    void buildWheels();
    void readInput();
    void stepWheels(float dt);
    void stepTank(float dt);
    void stepFlight(float dt);
    void updateEngine(float forward);
    void applyAirDrag(float forward);
    void keepUpright(float dt);
    float driveForce(float pedal, float forward) const;
    void poseWheels();
    void updateSound();

    VehicleBody* body_ = nullptr;
    RigidBody* rigid_ = nullptr;
    float pedal_ = 0, steerIn_ = 0, lift_ = 0;
    bool handbrake_ = false;
    float scriptPedal_ = 0, scriptSteer_ = 0, scriptLift_ = 0;
    bool scriptHandbrake_ = false;
    float steer_ = 0;     ///< degrees now at the front wheels
    float rpm_ = 0;
    float load_ = 0;
    int gear_ = 1;
    int soundGear_ = 1;      ///< the gear the engine sound last heard
    uint64_t activatedAt_ = 0; ///< order of activation, for activePlayerVehicle
    static inline uint64_t activations_ = 0;
    bool flying_ = false;
    float takeoffHeight_ = 0;
    float bank_ = 0;
    std::vector<Quat> wheelRest_;
    Quat bankRest_{1, 0, 0, 0};
    bool rested_ = false;
    float overTime_ = 0;
    bool haveSafe_ = false;  ///< a spot where it last drove on all its wheels
    Vec3 safeAt_{0};
    float safeHeading_ = 0;
    bool stuck_ = false;     ///< what the lying over is, this time
};

} // namespace engine
