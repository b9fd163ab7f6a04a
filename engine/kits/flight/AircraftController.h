#pragma once
#include <string>
#include <vector>

#include "engine/core/GameComponent.h"
#include "engine/core/Math.h"

namespace engine {

class Collider;
class EngineSound;
class MissileLauncher;
class RigidBody;
class VirtualJoystick;

/// Arcade flight of an aircraft on a rigid body (added on the same object if missing): it
/// always flies forward at its speed, which throttle moves between `minSpeed` and `maxSpeed`
/// (no stall: slow and nose up it still flies). Pitch raises and lowers the nose, roll banks,
/// yaw is a small rudder; a banked aircraft turns (`bankTurnRate` degrees a second at 90°
/// of bank) and, with the stick let go, rolls and pitches back toward level flight.
///
/// Height is kept between `groundHeight` + `minAltitude` and `ceiling`: near either limit
/// the nose is bent away from it, and the body never goes past it. The body collides with
/// the world like any other (it is moved by velocity, not by hand), so hills and towers stop
/// it; a hard collision with something that takes no damage costs `crashDamage` points.
/// Nothing of the world can hold it: while it touches scenery its flight path is turned off
/// the surface (what flew into it bounces away, what grazed it slides along and clears it),
/// and should it still be touching after `restCrashTime` seconds that counts as a crash too.
/// Past `areaRadius` from `areaCentre` it banks back toward the middle by itself.
///
/// Input (while `controlEnabled`): "Vertical" pitches (W / S, arrows, left stick; up raises
/// the nose unless `invertPitch`), "Horizontal" rolls (A / D, arrows), keys Q / E yaw,
/// "Thrust" (Left Shift / Left Ctrl, gamepad shoulders, on-screen pedals) changes speed;
/// "Fire" (Space, gamepad A, an on-screen pedal) fires `guns`, "Fire2" (R, gamepad X)
/// fires `rockets`. `stick`, when set, is the on-screen stick read first. Without control,
/// setFlightInput() or flyToward() steer it (AI, scripts).
///
/// `engineSound`, when set, sounds the engine: its revolutions follow the speed (idle at
/// `minSpeed`, red line at `maxSpeed`) and its load the throttle (0.5 holding speed, 1 full
/// throttle, 0 throttling back).
class AircraftController : public GameComponent {
public:
    bool controlEnabled = true;
    float minSpeed = 22.0f;        ///< m/s; never slower (no stall)
    float maxSpeed = 75.0f;        ///< m/s
    float startSpeed = 38.0f;      ///< m/s at activation
    float acceleration = 14.0f;    ///< m/s² at full throttle
    float diveGain = 4.0f;         ///< m/s² gained per unit of sin(dive angle)
    float pitchRate = 55.0f;       ///< degrees per second at full stick
    float rollRate = 140.0f;       ///< degrees per second at full stick
    float yawRate = 20.0f;         ///< degrees per second of rudder
    float bankTurnRate = 70.0f;    ///< degrees per second of heading change at 90° of bank
    float maxPitch = 70.0f;        ///< degrees up or down
    float maxBank = 75.0f;         ///< degrees either side
    float levelRate = 70.0f;       ///< degrees per second of roll back to level, stick released
    float pitchLevelRate = 12.0f;  ///< degrees per second of pitch back to level, stick released
    float groundHeight = 0.0f;     ///< world y of the ground (m)
    float minAltitude = 6.0f;      ///< lowest height above the ground (m)
    float ceiling = 320.0f;        ///< highest world y (m)
    float limitZone = 25.0f;       ///< metres before a limit in which the nose is bent away
    Vec3 areaCentre{0, 0, 0};      ///< middle of the flying area (world; y unused)
    float areaRadius = 0.0f;       ///< m; beyond it the aircraft banks back toward the middle; 0: no limit
    int crashDamage = 300;         ///< points for a hard collision with the world
    float crashSpeed = 12.0f;      ///< m/s of impact that counts as a crash
    float restCrashTime = 1.0f;    ///< s of unbroken contact with the world that count as a crash
    bool invertPitch = false;      ///< stick back raises the nose (pilot style)
    std::vector<Ref<MissileLauncher>> guns;    ///< fired while "Fire" is held
    std::vector<Ref<MissileLauncher>> rockets; ///< fired while "Fire2" is held
    Ref<VirtualJoystick> stick;    ///< on-screen stick, optional
    Ref<EngineSound> engineSound;  ///< the engine's voice, optional

    static void describe(ClassBuilder<AircraftController>& c);

    float speed() const { return speed_; }
    void setSpeed(float metresPerSecond);
    /// Height above the ground (m).
    float altitude() const;
    float pitch() const { return pitch_; }     ///< degrees, nose up positive
    float bank() const { return bank_; }       ///< degrees, right wing down positive
    float heading() const { return heading_; } ///< degrees, 0 along +z, 90 along +x
    /// Inputs as an AI or a script sets them, used while `controlEnabled` is clear: pitch
    /// (nose up +), roll (right +), yaw (right +) and throttle, each -1..1.
    void setFlightInput(float pitch, float roll, float yaw, float throttle);
    /// Sets the inputs that steer toward `point` and hold `wantedSpeed` (m/s); what an AI
    /// calls every step.
    void flyToward(const Vec3& point, float wantedSpeed);
    /// Turns the aircraft to face along `direction` at once (placing, respawn).
    void face(const Vec3& direction);
    /// Fires the guns / rockets once (as far as their fire interval allows).
    void fireGuns();
    void fireRockets();
    /// The operation "SetControl" (bindings, console).
    void SetControl(bool on) { controlEnabled = on; }

    void onCreate() override;
    void onActivate() override;
    void onPhysicsStep() override;
    void onFrame() override;
    void onContact(const struct Contact& contact) override;
    void onContactEnd(const struct Contact& contact) override;

    /// One step of the flight model on its own (no body): the new pitch, bank, heading and
    /// speed after `dt` seconds with these inputs at height `y`. Exposed for the controller's
    /// tests and for AI look-ahead.
    struct State {
        float pitch = 0, bank = 0, heading = 0, speed = 0;
    };
    State advance(State s, float pitchIn, float rollIn, float yawIn, float throttleIn, float y, float dt) const;
    /// The rotation of a flight state (yaw outermost, then pitch, then bank).
    static Quat orientation(float pitch, float bank, float heading);

private:
    void readInput();
    void turnBackIntoArea();
    /// Whether a contact is with the world (what a crash and a push-off are about).
    static bool isWorld(const struct Contact& contact);
    /// Turns the flight path off the surfaces it touches (see the class comment).
    void pushOffWorld(float dt);

    RigidBody* body_ = nullptr;
    float pitch_ = 0, bank_ = 0, heading_ = 0, speed_ = 0;
    float pitchIn_ = 0, rollIn_ = 0, yawIn_ = 0, throttleIn_ = 0;
    float aiPitch_ = 0, aiRoll_ = 0, aiYaw_ = 0, aiThrottle_ = 0;
    bool fire_ = false, fire2_ = false;
    double lastCrash_ = -1e9;
    struct Touch {
        Ref<Collider> collider;
        Vec3 normal; ///< from the surface toward the aircraft
    };
    std::vector<Touch> touching_;
    float touchTime_ = 0; ///< s of unbroken contact with the world
};

} // namespace engine
