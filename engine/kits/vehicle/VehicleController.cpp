#include "engine/kits/vehicle/VehicleController.h"
#include "engine/core/ClassBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationController.h"
#include "engine/audio/EngineSound.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputActions.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleBody.h"

namespace engine {

namespace {
constexpr float kTwoPi = 6.28318530718f;
// The clamp on t holds the end value past the range. For the default steering fade, lerp(35, 7,
// 15/30) gives 21 degrees, and 60 m/s still gives 7.
float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
// Moves v towards target by at most maxDelta and stops on it without overshooting, so callers pass
// a rate times dt.
float approach(float v, float target, float maxDelta) {
    if (v < target) return std::min(target, v + maxDelta);
    return std::max(target, v - maxDelta);
}
// Two opposite keys held together cancel to 0, which readInput takes as no input.
float keyAxis(const char* plus, const char* minus) {
    return (Input::keyHeld(plus) ? 1.0f : 0.0f) - (Input::keyHeld(minus) ? 1.0f : 0.0f);
}
} // namespace

void VehicleController::describe(ClassBuilder<VehicleController>& c) {
    c.fields(FIELD(kind), FIELD(controlEnabled), FIELD(engineRunning), FIELD(wheelPositions),
             FIELD(wheelModels), FIELD(wheelRadius), FIELD(suspensionRest), FIELD(suspensionStiffness),
             FIELD(suspensionDamping), FIELD(grip), FIELD(rollInfluence), FIELD(drive), FIELD(maxTorque),
             FIELD(gearRatios), FIELD(reverseRatio), FIELD(finalDrive), FIELD(idleRpm), FIELD(maxRpm),
             FIELD(shiftUpRpm), FIELD(shiftDownRpm), FIELD(topSpeed), FIELD(brakeForce), FIELD(coastBrake),
             FIELD(airDrag), FIELD(maxSteerAngle), FIELD(highSpeedSteerAngle), FIELD(steerFadeSpeed),
             FIELD(steerRate), FIELD(antiRoll), FIELD(antiRollDamping), FIELD(flippedLean),
             FIELD(rightAfter), FIELD(rightLift), FIELD(tankTurnRate), FIELD(climbRate), FIELD(flyThrust), FIELD(flyTopSpeed),
             FIELD(flyTurnRate), FIELD(bankAngle), FIELD(maxAltitude), FIELD(bankModel), FIELD(engineSound),
             FIELD(throttleAxis), FIELD(steerAxis))
        .ops(OP(setControlEnabled), OP(setEngineRunning), OP(setSpeed));
}

float VehicleController::speed() const {
    if (!rigid_) return 0;
    return rigid_->localVelocity().z;
}

void VehicleController::setSpeed(float v) {
    // A NaN or infinity is dropped here, before it can reach the body's velocity and spread to its
    // position.
    if (!rigid_ || !std::isfinite(v)) return;
    Vec3 local = rigid_->localVelocity();
    local.z = v;
    rigid_->setLocalVelocity(local);
}

// The values stay in force until the next call; readInput copies them at each physics step.
void VehicleController::setDriveInput(float pedal, float steer, float lift, bool handbrake) {
    scriptPedal_ = std::clamp(pedal, -1.0f, 1.0f);
    scriptSteer_ = std::clamp(steer, -1.0f, 1.0f);
    scriptLift_ = std::clamp(lift, -1.0f, 1.0f);
    scriptHandbrake_ = handbrake;
}

void VehicleController::onCreate() {
    rigid_ = object().component<RigidBody>();
    if (!rigid_) {
        Log::write("VehicleController on " + object().name() + ": no RigidBody; it adds one");
        rigid_ = &object().addComponent<RigidBody>();
        rigid_->mass = 1200;
    }
    body_ = object().component<VehicleBody>();
    if (!body_) body_ = &object().addComponent<VehicleBody>();
    if (gearRatios.empty()) gearRatios = {1.0f};
}

VehicleController* VehicleController::activePlayerVehicle(const World& world) {
    VehicleController* best = nullptr;
    world.forEach<VehicleController>([&](VehicleController& v) {
        // The stamps come from a counter raised in onActivate, so the largest is the latest
        // activation. Setting controlEnabled on a vehicle that is already active does not move it
        // forward in this order.
        if (v.live() && v.controlEnabled && (!best || v.activatedAt_ > best->activatedAt_)) best = &v;
    });
    return best;
}

void VehicleController::onActivate() {
    flying_ = false;
    overTime_ = 0;
    haveSafe_ = false;
    activatedAt_ = ++activations_;
    soundGear_ = gear_;
    updateSound();
}

void VehicleController::onDeactivate() {
    // updateSound follows engineRunning alone, so the sound has to be silenced here when the
    // vehicle goes inactive with its engine on.
    if (engineSound) engineSound->setEnabled(false);
}

void VehicleController::prepare() {
    if (!body_) body_ = object().component<VehicleBody>();
    if (!body_) return; // its creation adds one; the first step builds the wheels then
    // The wheel count is what triggers a rebuild; a changed mount position, radius or spring value
    // with the same count leaves the built wheels as they are.
    if (body_->wheelCount() != int(wheelPositions.size())) buildWheels();
    // Room is made now so that the first poseWheels can store the rest rotations without
    // allocating.
    if (wheelRest_.capacity() < wheelModels.size()) wheelRest_.reserve(wheelModels.size());
    if (auto* physics = world().system<PhysicsWorld>()) body_->prepare(*physics);
}

void VehicleController::buildWheels() {
    body_->clearWheels();
    for (const Vec3& p : wheelPositions) {
        WheelSettings w;
        w.connection = p;
        w.radius = wheelRadius;
        w.restLength = suspensionRest;
        // The travel equals the rest length, so a wheel may use the full length of its spring.
        w.maxTravel = suspensionRest;
        w.stiffness = suspensionStiffness;
        w.compressionDamping = suspensionDamping;
        // Rebound is damped harder than compression: the default 3.0 becomes 4.2.
        w.relaxationDamping = suspensionDamping * 1.4f;
        w.frictionSlip = grip;
        w.rollInfluence = rollInfluence;
        // A mount at exactly z = 0 counts as a rear wheel: it does not steer, and the handbrake
        // acts on it.
        w.front = p.z > 0;
        body_->addWheel(w);
    }
}

void VehicleController::readInput() {
    pedal_ = scriptPedal_;
    steerIn_ = scriptSteer_;
    lift_ = scriptLift_;
    handbrake_ = scriptHandbrake_;
    if (!controlEnabled) return;
    const float p = Input::axis(throttleAxis), s = Input::axis(steerAxis);
    // The lift's keys are the actions "climb" and "descend" when the action table has them
    // (the player may have rebound them), else E / Q and the shoulders.
    const float keys = InputActions::find("climb") && InputActions::find("descend")
                           ? (InputActions::held("climb") ? 1.0f : 0.0f) - (InputActions::held("descend") ? 1.0f : 0.0f)
                           : keyAxis("E", "Q") + keyAxis("joystick rightshoulder", "joystick leftshoulder");
    const float l = Input::axis("Lift") + keys;
    if (p != 0) pedal_ = std::clamp(p, -1.0f, 1.0f);
    if (s != 0) steerIn_ = std::clamp(s, -1.0f, 1.0f);
    if (l != 0) lift_ = std::clamp(l, -1.0f, 1.0f);
    handbrake_ = handbrake_ || Input::keyHeld("Space") || Input::keyHeld("joystick b") || Input::axis("Handbrake") > 0.5f;
}

void VehicleController::onPhysicsStep() {
    if (!body_ || !rigid_) return;
    const float dt = GameTime::fixedStep();
    // The wheels are built at the first step, so that fields set after creation count.
    if (body_->wheelCount() != int(wheelPositions.size())) buildWheels();
    readInput();
    if (!engineRunning) pedal_ = lift_ = 0;
    if (kind == VehicleKind::Flying) stepFlight(dt);
    if (!flying_) {
        if (kind == VehicleKind::Tank) stepTank(dt);
        else stepWheels(dt);
        keepUpright(dt);
    }
}

void VehicleController::keepUpright(float dt) {
    const Vec3 up = object().up();
    const Vec3 sky(0, 1, 0);
    if (antiRoll > 0 || antiRollDamping > 0) {
        // Toward upright about the axis between the hull's up and the sky; the roll and pitch
        // rates damped; the yaw rate (the turn itself) untouched.
        const Vec3 w = rigid_->angularVelocity();
        const Vec3 tilt = w - sky * glm::dot(w, sky);
        const Vec3 pull = glm::cross(up, sky) * antiRoll - tilt * antiRollDamping;
        if (glm::length(pull) > 1e-4f) rigid_->addTorque(pull, ForceMode::Acceleration);
    }
    if (rightAfter <= 0) return;
    const bool over = glm::dot(up, sky) < std::cos(math::radians(flippedLean));
    const bool stuck = pedal_ != 0 && std::abs(body_->forwardSpeed()) < 1.0f && glm::length(rigid_->velocity()) < 1.0f &&
                       body_->groundedWheels() * 2 < body_->wheelCount();
    overTime_ = over || stuck ? overTime_ + dt : 0.0f;
    stuck_ = stuck && !over;
    // The road behind it: where it last drove upright on all its wheels.
    if (!over && !stuck && body_->groundedWheels() == body_->wheelCount() && std::abs(body_->forwardSpeed()) > 2.0f &&
        glm::length(rigid_->velocity()) > 2.0f && glm::dot(up, sky) > 0.95f) {
        haveSafe_ = true;
        safeAt_ = object().position();
        const Vec3 f = object().forward();
        safeHeading_ = math::degrees(std::atan2(f.x, f.z));
    }
    if (overTime_ >= rightAfter) rightNow();
}

void VehicleController::rightNow() {
    overTime_ = 0;
    // Upright on the heading it had: its forward flattened (or its up, nose or tail down).
    Vec3 f = object().forward();
    f.y = 0;
    if (glm::length(f) < 0.1f) {
        f = object().up();
        f.y = 0;
    }
    float heading = glm::length(f) < 1e-3f ? 0.0f : math::degrees(std::atan2(f.x, f.z));
    Vec3 at = object().position();
    if (stuck_ && haveSafe_ && glm::length(safeAt_ - at) < 40.0f) {
        at = safeAt_;
        heading = safeHeading_;
    }
    stuck_ = false;
    object().setPositionAndRotation(at + Vec3(0, rightLift, 0), math::fromEuler(Vec3(0, heading, 0)));
    rigid_->setVelocity(Vec3(0));
    rigid_->setAngularVelocity(Vec3(0));
    rigid_->wakeUp();
    Log::write("righted: " + object().path());
}

// Gives the total force for the driven wheels, in newtons, from the gear and rpm_ that
// updateEngine has just set. With the defaults, full pedal at rest in first gear gives 420 * 3.3 *
// 3.6 / 0.45 = 11088 N. The fade covers the last 3 m/s: at 36.5 of 38 m/s half the force is left.
float VehicleController::driveForce(float pedal, float forward) const {
    if (!engineRunning || pedal == 0) return 0;
    const float limit = pedal > 0 ? topSpeed : topSpeed / 3.0f;
    // The limit cuts a pedal that pushes further the way the vehicle already moves. In reverse it
    // is 38 / 3, about 12.7 m/s.
    if (forward * pedal > 0 && std::abs(forward) >= limit) return 0;
    const float ratio = gear_ < 0 ? reverseRatio : gearRatios[size_t(std::clamp(gear_ - 1, 0, int(gearRatios.size()) - 1))];
    // A flat torque curve that falls away above the rev limit.
    const float torque = rpm_ >= maxRpm ? 0.0f : maxTorque;
    // Near the limit the drive fades so that the car settles at its top speed.
    const float fade = std::clamp((limit - std::abs(forward)) / 3.0f, 0.0f, 1.0f);
    return pedal * torque * ratio * finalDrive / std::max(0.05f, wheelRadius) * fade;
}

// Picks the gear and then the revolutions, so it must run before driveForce. At 23 m/s in first
// gear the default ratios give about 5798, above shiftUpRpm; second gear gives 3690, and with idle
// added rpm_ is about 4590. At rest a full pedal lifts it to 900 + 1500 * 0.5 = 1650.
void VehicleController::updateEngine(float forward) {
    const float wheelRpm = std::abs(forward) / (kTwoPi * std::max(0.05f, wheelRadius)) * 60.0f;
    // The pedal backwards at a crawl selects reverse; forward selects first.
    if (pedal_ < 0 && forward < 1.0f) gear_ = -1;
    else if (pedal_ > 0 && gear_ < 0 && forward > -1.0f) gear_ = 1;
    const int n = int(gearRatios.size());
    if (gear_ > 0) {
        float r = wheelRpm * gearRatios[size_t(gear_ - 1)] * finalDrive;
        // One shift at most per step. The drop after a shift up must stay above shiftDownRpm, or
        // the gears would hunt back and forth.
        if (r > shiftUpRpm && gear_ < n) ++gear_;
        else if (r < shiftDownRpm && gear_ > 1) --gear_;
        // Worked out again so that rpm_ belongs to the gear just chosen. It is capped at maxRpm,
        // the value at which driveForce cuts the torque.
        r = wheelRpm * gearRatios[size_t(gear_ - 1)] * finalDrive;
        rpm_ = std::clamp(idleRpm + r, idleRpm, maxRpm);
    } else {
        rpm_ = std::clamp(idleRpm + wheelRpm * reverseRatio * finalDrive, idleRpm, maxRpm);
    }
    // An open throttle at a standstill still revs.
    rpm_ = std::max(rpm_, idleRpm + std::abs(pedal_) * (shiftDownRpm - idleRpm) * 0.5f);
}

void VehicleController::stepWheels(float dt) {
    const float forward = body_->forwardSpeed();
    updateEngine(forward);
    // Steering narrows with speed: full lock when parking, a few degrees on the highway.
    const float lock = lerp(maxSteerAngle, highSpeedSteerAngle, std::abs(forward) / std::max(0.1f, steerFadeSpeed));
    steer_ = approach(steer_, steerIn_ * lock, steerRate * dt);

    const bool braking = pedal_ != 0 && forward * pedal_ < 0 && std::abs(forward) > 0.5f;
    const float force = braking ? 0.0f : driveForce(pedal_, forward);
    load_ = force != 0 ? std::abs(pedal_) : 0.0f; // pulling; coasting and braking are over-run
    const int count = body_->wheelCount();
    int driven = 0;
    for (int i = 0; i < count; ++i) {
        const bool front = body_->wheel(i).front;
        if (drive == WheelDrive::All || (drive == WheelDrive::Front) == front) ++driven;
    }
    applyAirDrag(forward);
    for (int i = 0; i < count; ++i) {
        const bool front = body_->wheel(i).front;
        const bool isDriven = drive == WheelDrive::All || (drive == WheelDrive::Front) == front;
        // A wheel with drive on it takes no brake (the raycast vehicle's rule): off the pedal,
        // it gets none.
        body_->setEngineForce(i, isDriven && driven > 0 ? force / float(driven) : 0.0f);
        float brake = 0;
        if (braking) brake = brakeForce * std::abs(pedal_) / float(count);
        else if (pedal_ == 0) brake = coastBrake / float(count);
        if (handbrake_ && !front) brake = brakeForce / float(count) * 1.5f;
        body_->setBrake(i, brake);
        body_->setSteering(i, front ? steer_ : 0.0f);
    }
}

// Multiplying the speed by its absolute value squares it and keeps its sign, so the force opposes
// motion both ways: about 650 N at 38 m/s.
void VehicleController::applyAirDrag(float forward) {
    if (airDrag > 0 && std::abs(forward) > 0.1f)
        rigid_->addForce(object().forward() * (-airDrag * forward * std::abs(forward)));
}

void VehicleController::stepTank(float dt) {
    const float forward = body_->forwardSpeed();
    updateEngine(forward);
    const int count = body_->wheelCount();
    const bool braking = pedal_ != 0 && forward * pedal_ < 0 && std::abs(forward) > 0.5f;
    const float force = braking ? 0.0f : driveForce(pedal_, forward);
    load_ = force != 0 ? std::abs(pedal_) : 0.0f; // pulling; coasting and braking are over-run
    applyAirDrag(forward);
    // Turning, the tracks slide sideways over the ground; straight, they grip.
    const float slip = grip * lerp(1.0f, 0.2f, std::abs(steerIn_));
    for (int i = 0; i < count; ++i) {
        // Set at each step because it follows the stick: the default 2.2 falls to 0.44 at full
        // steer.
        body_->setGrip(i, slip);
        body_->setEngineForce(i, count ? force / float(count) : 0.0f);
        float brake = 0;
        if (braking) brake = brakeForce * std::abs(pedal_) / float(count);
        else if (pedal_ == 0) brake = coastBrake / float(count);
        body_->setBrake(i, brake);
        body_->setSteering(i, 0);
    }
    // Skid steering: the tracks drive against each other; the hull's yaw follows the stick,
    // fastest on the spot and at half the rate at top speed.
    const float rate = tankTurnRate * lerp(1.0f, 0.5f, std::abs(forward) / std::max(1.0f, topSpeed));
    // The default 60 degrees per second drops to 45 at half the top speed. The sign flips in
    // reverse so that the hull turns as a car does when backing.
    const float wanted = math::radians(steerIn_ * rate) * (forward < -0.5f ? -1.0f : 1.0f);
    Vec3 w = rigid_->angularVelocity();
    // In the air with the stick centred the spin is left to the physics.
    if (body_->groundedWheels() > 0 || steerIn_ != 0) {
        const Vec3 up = object().up();
        const float yaw = glm::dot(w, up);
        const float next = approach(yaw, wanted, math::radians(360.0f) * dt);
        // Changes the spin about the hull's own up axis and leaves pitch and roll rates to the
        // suspension.
        rigid_->setAngularVelocity(w + up * (next - yaw));
        // A sleeping body would ignore the turn; with the stick centred it is left free to sleep.
        if (steerIn_ != 0) rigid_->wakeUp();
    }
    steer_ = steerIn_ * rate;
}

void VehicleController::stepFlight(float dt) {
    const float g = 9.81f;
    if (!flying_) {
        if (lift_ > 0.3f && engineRunning) {
            flying_ = true;
            takeoffHeight_ = object().position().y;
            // stepWheels does not run in the air, so the last drive, brake and steering values are
            // cleared here.
            for (int i = 0; i < body_->wheelCount(); ++i) {
                body_->setEngineForce(i, 0);
                body_->setBrake(i, 0);
                body_->setSteering(i, 0);
            }
        } else {
            // Eases out a bank left over when onActivate cleared flying_ in mid-turn; 25 degrees
            // take half a second.
            bank_ = approach(bank_, 0, bankAngle * 2 * dt);
            return;
        }
    }
    rigid_->wakeUp();
    const float mass = std::max(0.01f, rigid_->mass);
    Vec3 v = rigid_->velocity();
    // The tiny upward part keeps normalize from dividing by zero when the nose points straight up
    // or down.
    const Vec3 fwd = glm::normalize(Vec3(object().forward().x, 0, object().forward().z) + Vec3(0, 1e-6f, 0));
    // Height: the lift sets the climb; at rest it holds its height (hovers).
    float climb = lift_ * climbRate;
    if (object().position().y > takeoffHeight_ + maxAltitude && climb > 0) climb = 0;
    const float vy = v.y;
    // Cancels gravity and adds 4 m/s² for each m/s the climb is short: from rest at full lift, 4 *
    // 6 = 24 m/s² upwards. A world gravity other than 9.81 would make the hover drift.
    const float lift = mass * (g + (climb - vy) * 4.0f);
    // Thrust along the heading; the air slows the rest of the motion.
    const float along = glm::dot(v, fwd);
    float thrust = pedal_ * flyThrust;
    // The drag alone would let the default thrust reach 22 / 0.4 = 55 m/s, so this cut is what
    // holds flyTopSpeed.
    if (along * pedal_ > 0 && std::abs(along) >= flyTopSpeed) thrust = 0;
    Vec3 side = v - fwd * along;
    side.y = 0;
    // The terms are scaled by mass, so heavy and light vehicles fly alike. Sideways drift is
    // damped five times as hard as forward motion, which makes the path follow the nose.
    Vec3 force = Vec3(0, lift, 0) + fwd * (thrust * mass) - fwd * (along * 0.4f * mass) - side * (2.0f * mass);
    rigid_->addForce(force);
    // Turning: yaw at the stick, stay level; the model banks into the turn.
    const float yawWanted = math::radians(steerIn_ * flyTurnRate);
    Vec3 w = rigid_->angularVelocity();
    w.y = approach(w.y, yawWanted, math::radians(240.0f) * dt);
    // Applied once per step, not scaled by dt, so the damping depends on the step rate.
    w.x *= 0.8f;
    w.z *= 0.8f;
    rigid_->setAngularVelocity(w);
    // Level the hull: take out any pitch and roll a little each step.
    const Vec3 e = object().eulerAngles();
    // Brings an angle into -180..180: 350 becomes -10. Without it the levelling would scale 350 to
    // 280 and throw the hull over.
    auto wrap = [](float a) { return std::fmod(a + 540.0f, 360.0f) - 180.0f; };
    if (std::abs(wrap(e.x)) > 0.5f || std::abs(wrap(e.z)) > 0.5f)
        object().setRotation(math::fromEuler(Vec3(wrap(e.x) * 0.8f, e.y, wrap(e.z) * 0.8f)));
    bank_ = approach(bank_, -steerIn_ * bankAngle, bankAngle * 3 * dt);
    // Landing: held down close to the ground, the wheels take over again.
    if (lift_ < -0.3f && body_->groundedWheels() > 0 && std::abs(vy) < 3.0f) {
        // The limits on lift and vertical speed keep a brief touch or a hard drop from ending the
        // flight.
        flying_ = false;
        bank_ = 0;
    }
}

void VehicleController::onLateFrame() {
    poseWheels();
    updateSound();
    if (auto* anim = object().component<AnimationController>()) anim->setFloat("Speed", std::abs(speed()));
}

void VehicleController::poseWheels() {
    if (!body_) return;
    if (!rested_) {
        rested_ = true;
        for (auto& m : wheelModels) wheelRest_.push_back(m ? m->localRotation() : Quat(1, 0, 0, 0));
        if (bankModel) bankRest_ = bankModel->localRotation();
    }
    const int n = std::min(int(wheelModels.size()), body_->wheelCount());
    for (int i = 0; i < n && i < int(wheelRest_.size()); ++i) {
        if (!wheelModels[size_t(i)]) continue;
        const WheelState s = body_->wheelState(i);
        const float steer = kind == VehicleKind::Tank ? 0.0f : s.steering;
        wheelModels[size_t(i)]->setLocalRotation(math::angleAxis(steer, Vec3(0, 1, 0)) *
                                                 math::angleAxis(s.spin, Vec3(1, 0, 0)) * wheelRest_[size_t(i)]);
    }
    if (bankModel) bankModel->setLocalRotation(math::angleAxis(bank_, Vec3(0, 0, 1)) * bankRest_);
}

void VehicleController::updateSound() {
    if (!engineSound) return;
    // A stopped engine is silent; the sound's own component stops its voices.
    engineSound->setEnabled(engineRunning);
    if (!engineRunning) return;
    if (flying_) {
        // The turbine: its note follows the thrust asked for, not wheels.
        engineSound->setRpm(0.5f + 0.5f * std::abs(pedal_));
        engineSound->setLoad(std::abs(pedal_));
    } else {
        // 0 at idle and 1 at maxRpm: 3700 with the defaults gives 0.5. The lower bound on the
        // divisor covers equal idle and maximum values.
        engineSound->setRpm((rpm_ - idleRpm) / std::max(1.0f, maxRpm - idleRpm));
        engineSound->setLoad(load_);
    }
    if (gear_ != soundGear_) {
        // A shift between forward gears dips the note; into or out of reverse it does not.
        if (gear_ > 0 && soundGear_ > 0) engineSound->gearChange();
        // Stored even when no dip is played, so the next shift is compared with the gear just
        // left.
        soundGear_ = gear_;
    }
}

} // namespace engine
