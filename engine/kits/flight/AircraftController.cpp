#include "engine/kits/flight/AircraftController.h"
#include "engine/core/ClassBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/EngineSound.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/kits/joystick/VirtualJoystick.h"
#include "engine/kits/launcher/Damageable.h"
#include "engine/kits/launcher/MissileLauncher.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"

namespace engine {

namespace {
// Stops exactly on the target instead of stepping past it, so levelling out does not jitter around
// zero.
float approach(float v, float target, float maxDelta) {
    if (v < target) return std::min(target, v + maxDelta);
    return std::max(target, v - maxDelta);
}
float keyAxis(const char* plus, const char* minus) {
    return (Input::keyHeld(plus) ? 1.0f : 0.0f) - (Input::keyHeld(minus) ? 1.0f : 0.0f);
}
/// -180..180
float signedAngle(float deg) {
    // fmod keeps the sign of its argument, hence the correction below: -190 gives -10, then 350,
    // then 170. Exactly 180 comes out as -180.
    float a = std::fmod(deg + 180.0f, 360.0f);
    if (a < 0) a += 360.0f;
    return a - 180.0f;
}
} // namespace

void AircraftController::describe(ClassBuilder<AircraftController>& c) {
    c.field(FIELD(controlEnabled))
        .field(FIELD(minSpeed))
        .field(FIELD(maxSpeed))
        .field(FIELD(startSpeed))
        .field(FIELD(acceleration))
        .field(FIELD(diveGain))
        .field(FIELD(pitchRate))
        .field(FIELD(rollRate))
        .field(FIELD(yawRate))
        .field(FIELD(bankTurnRate))
        .field(FIELD(maxPitch))
        .field(FIELD(maxBank))
        .field(FIELD(levelRate))
        .field(FIELD(pitchLevelRate))
        .field(FIELD(groundHeight))
        .field(FIELD(minAltitude))
        .field(FIELD(ceiling))
        .field(FIELD(limitZone))
        .field(FIELD(areaCentre))
        .field(FIELD(areaRadius))
        .field(FIELD(crashDamage))
        .field(FIELD(crashSpeed))
        .field(FIELD(restCrashTime))
        .field(FIELD(invertPitch))
        .field(FIELD(guns))
        .field(FIELD(rockets))
        .field(FIELD(stick))
        .field(FIELD(engineSound))
        .op(OP(SetControl))
        .op(OP(setSpeed))
        .op(OP(fireGuns))
        .op(OP(fireRockets));
}

Quat AircraftController::orientation(float pitch, float bank, float heading) {
    // Nose up is a negative turn about +x, right wing down a negative turn about +z.
    return math::fromEuler(Vec3(-pitch, heading, -bank));
}

void AircraftController::setSpeed(float v) {
    // A NaN would pass through the clamp and stay in the speed. The inner max keeps the clamp's
    // bounds in order if maxSpeed has been set below minSpeed.
    if (!std::isfinite(v)) return;
    speed_ = std::clamp(v, minSpeed, std::max(minSpeed, maxSpeed));
}

float AircraftController::altitude() const { return object().position().y - groundHeight; }

// The values stay in force until the next call, so an AI that stops calling keeps its last stick
// position. Non-finite inputs count as a centred stick.
void AircraftController::setFlightInput(float pitch, float roll, float yaw, float throttle) {
    auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; };
    aiPitch_ = unit(pitch);
    aiRoll_ = unit(roll);
    aiYaw_ = unit(yaw);
    aiThrottle_ = unit(throttle);
}

void AircraftController::flyToward(const Vec3& point, float wantedSpeed) {
    const Vec3 d = point - object().position();
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // At the target itself there is no direction to steer in; the previous inputs remain.
    if (flat < 1e-3f && std::abs(d.y) < 1e-3f) return;
    const float wantHeading = math::degrees(std::atan2(d.x, d.z));
    const float wantPitch = std::clamp(math::degrees(std::atan2(d.y, std::max(flat, 1e-3f))), -maxPitch * 0.8f, maxPitch * 0.8f);
    // Wrapping picks the short way round: from heading 170 to -170 the error is 20, not -340.
    const float err = signedAngle(wantHeading - heading_);
    // Bank into the turn, more for a bigger error; the bank itself does the turning.
    const float wantBank = std::clamp(err * 1.5f, -maxBank * 0.9f, maxBank * 0.9f);
    // Each input is proportional to its remaining error and saturates at full stick. An error of
    // 20 degrees wants 30 of bank: level wings give full roll, 20 of bank gives half.
    setFlightInput(std::clamp((wantPitch - pitch_) / 12.0f, -1.0f, 1.0f),
                   std::clamp((wantBank - bank_) / 20.0f, -1.0f, 1.0f),
                   std::clamp(err / 20.0f, -1.0f, 1.0f),
                   std::clamp((wantedSpeed - speed_) / 4.0f, -1.0f, 1.0f));
}

void AircraftController::face(const Vec3& direction) {
    if (!math::finite(direction) || glm::length(direction) < 1e-6f) return;
    const Vec3 d = glm::normalize(direction);
    heading_ = math::degrees(std::atan2(d.x, d.z));
    // Rounding can leave a normalized component slightly beyond 1, where asin returns NaN; the
    // inner clamp prevents that.
    pitch_ = std::clamp(math::degrees(std::asin(std::clamp(d.y, -1.0f, 1.0f))), -maxPitch, maxPitch);
    bank_ = 0;
    object().setRotation(orientation(pitch_, bank_, heading_));
}

void AircraftController::fireGuns() {
    for (auto& g : guns)
        if (g) g->shoot();
}

void AircraftController::fireRockets() {
    for (auto& r : rockets)
        if (r) r->shoot();
}

void AircraftController::onCreate() {
    body_ = object().component<RigidBody>();
    if (!body_) {
        Log::write("AircraftController on " + object().name() + ": no RigidBody; it adds one");
        body_ = &object().addComponent<RigidBody>();
        body_->mass = 8000;
    }
    // The flight model moves and turns it; gravity and contacts must not spin it.
    body_->useGravity = false;
    body_->setFreezeRotation(true);
    // onActivate clamps the start speed between these two, and a clamp needs its bounds in order.
    if (maxSpeed < minSpeed) maxSpeed = minSpeed;
}

void AircraftController::onActivate() {
    // Take the pose the object was placed in.
    const Vec3 f = object().forward();
    heading_ = math::degrees(std::atan2(f.x, f.z));
    pitch_ = std::clamp(math::degrees(std::asin(std::clamp(f.y, -1.0f, 1.0f))), -maxPitch, maxPitch);
    bank_ = 0;
    speed_ = std::clamp(startSpeed, minSpeed, maxSpeed);
    if (body_) body_->setVelocity(f * speed_);
    touching_.clear();
    touchTime_ = 0;
}

void AircraftController::readInput() {
    pitchIn_ = aiPitch_;
    rollIn_ = aiRoll_;
    yawIn_ = aiYaw_;
    throttleIn_ = aiThrottle_;
    // Cleared before the control check, so taking control away also ends held fire. An AI shoots
    // by calling fireGuns or fireRockets itself.
    fire_ = fire2_ = false;
    if (!controlEnabled) return;
    float p = Input::axis("Vertical"), r = Input::axis("Horizontal");
    // A touched on-screen stick replaces both axes rather than adding to them.
    if (VirtualJoystick* s = stick.get(); s && s->touched()) {
        p = s->Vertical();
        r = s->Horizontal();
    }
    if (invertPitch) p = -p;
    const float y = keyAxis("E", "Q");
    const float t = Input::axis("Thrust") + keyAxis("Left Shift", "Left Ctrl") +
                    keyAxis("joystick rightshoulder", "joystick leftshoulder");
    pitchIn_ = std::clamp(p, -1.0f, 1.0f);
    rollIn_ = std::clamp(r, -1.0f, 1.0f);
    yawIn_ = std::clamp(y, -1.0f, 1.0f);
    // Axis and keys are summed, so two sources held together reach 2 and are cut back to 1.
    throttleIn_ = std::clamp(t, -1.0f, 1.0f);
    fire_ = Input::keyHeld("Space") || Input::keyHeld("joystick a") || Input::axis("Fire") > 0.5f;
    fire2_ = Input::keyHeld("R") || Input::keyHeld("joystick x") || Input::axis("Fire2") > 0.5f;
}

void AircraftController::turnBackIntoArea() {
    if (areaRadius <= 0) return;
    const Vec3 at = object().position();
    const float dx = areaCentre.x - at.x, dz = areaCentre.z - at.z;
    if (dx * dx + dz * dz <= areaRadius * areaRadius) return;
    // Outside: the stick gives way to a firm bank toward the middle until the nose points in.
    const float err = signedAngle(math::degrees(std::atan2(dx, dz)) - heading_);
    // Within 20 degrees of the middle the roll input is left alone, so the aircraft can fly in
    // straight.
    if (std::abs(err) < 20.0f) return;
    const float wantBank = err > 0 ? maxBank * 0.8f : -maxBank * 0.8f;
    rollIn_ = std::clamp((wantBank - bank_) / 20.0f, -1.0f, 1.0f);
}

// Works on a copy of the state and changes no member, so it can be run ahead for prediction. With
// the default rates, 30 degrees of bank turns the heading 35 degrees a second, and a 30 degree
// dive adds 2 m/s². Pitch is settled before speed because the dive gain uses the new, limited
// pitch.
AircraftController::State AircraftController::advance(State s, float pitchIn, float rollIn, float yawIn, float throttleIn,
                                                      float y, float dt) const {
    // Roll: the stick banks; let go, the wings come back level.
    if (rollIn != 0) s.bank += rollIn * rollRate * dt;
    else s.bank = approach(s.bank, 0, levelRate * dt);
    s.bank = std::clamp(s.bank, -maxBank, maxBank);
    // Pitch, then the height limits bend the nose away from the ground and the ceiling:
    // at the lowest height it may not point down, below it is pulled up.
    if (pitchIn != 0) s.pitch += pitchIn * pitchRate * dt;
    else s.pitch = approach(s.pitch, 0, pitchLevelRate * dt);
    // Keeps the divisions below away from zero when the zone is set to 0.
    const float zone = std::max(1.0f, limitZone);
    const float floorY = groundHeight + minAltitude;
    // With the defaults the floor is at 6 and the zone is 25 deep: at height 31 the full -70 is
    // allowed, at 18.5 only -35, at 6 level flight, and at 1 the nose is held at least 14 up.
    const float lowest = std::clamp(-maxPitch * (y - floorY) / zone, -maxPitch, 20.0f);
    const float highest = std::clamp(maxPitch * (ceiling - y) / zone, -20.0f, maxPitch);
    s.pitch = std::clamp(s.pitch, std::max(-maxPitch, lowest), std::min(maxPitch, highest));
    // Heading: a banked aircraft turns; the rudder adds a little.
    s.heading += (std::sin(math::radians(s.bank)) * bankTurnRate + yawIn * yawRate) * dt;
    s.heading = signedAngle(s.heading);
    // Speed: throttle, and the climb or the dive; never below minSpeed, so it never stalls.
    s.speed += (throttleIn * acceleration - std::sin(math::radians(s.pitch)) * diveGain) * dt;
    s.speed = std::clamp(s.speed, minSpeed, std::max(minSpeed, maxSpeed));
    return s;
}

void AircraftController::onPhysicsStep() {
    if (!body_) return;
    const float dt = GameTime::fixedStep();
    readInput();
    turnBackIntoArea();
    Vec3 at = object().position();
    State s{pitch_, bank_, heading_, speed_};
    s = advance(s, pitchIn_, rollIn_, yawIn_, throttleIn_, at.y, dt);
    pitch_ = s.pitch;
    bank_ = s.bank;
    heading_ = s.heading;
    speed_ = s.speed;
    pushOffWorld(dt);
    const Quat q = orientation(pitch_, bank_, heading_);
    Vec3 v = q * Vec3(0, 0, speed_);
    // The limits hold the body itself too: it never goes below the lowest height or above
    // the ceiling, whatever pushed it there.
    const float floorY = groundHeight + minAltitude;
    bool moved = false;
    if (at.y < floorY) {
        at.y = floorY;
        v.y = std::max(v.y, 0.0f);
        moved = true;
    } else if (at.y > ceiling) {
        at.y = ceiling;
        v.y = std::min(v.y, 0.0f);
        moved = true;
    }
    if (moved) object().setPositionAndRotation(at, q);
    else object().setRotation(q);
    body_->setVelocity(v);
    body_->setAngularVelocity(Vec3(0));
}

void AircraftController::onFrame() {
    if (engineSound) {
        // Runs from 0 at minSpeed to 1 at maxSpeed; 38 m/s with the defaults gives about 0.3. The
        // max avoids dividing by zero when both speeds are equal.
        engineSound->setRpm((speed_ - minSpeed) / std::max(maxSpeed - minSpeed, 1e-3f));
        engineSound->setLoad(0.5f + 0.5f * throttleIn_);
    }
    if (fire_) fireGuns();
    if (fire2_) fireRockets();
}

bool AircraftController::isWorld(const Contact& contact) {
    if (!contact.otherObject || !contact.other) return false;
    // Other aircraft and rounds deal their own damage; only the world crashes and pushes.
    return !Damageable::on(*contact.otherObject) && !contact.other->bodyRoot().component<RigidBody>();
}

void AircraftController::pushOffWorld(float dt) {
    // A collider removed while touching may report no end.
    std::erase_if(touching_, [](const Touch& t) { return !t.collider; });
    if (touching_.empty()) {
        touchTime_ = 0;
        return;
    }
    // Where the aircraft heads, turned off every surface it touches: the part of its path
    // into a surface is sent back out at half strength, plus a little straight out, so it
    // neither stops against the surface nor rides along it.
    const Vec3 was = orientation(pitch_, bank_, heading_) * Vec3(0, 0, 1);
    Vec3 d = was;
    for (const Touch& t : touching_) {
        const float into = glm::dot(d, t.normal);
        if (into < 0.15f) d += t.normal * (0.15f - 1.5f * into);
    }
    if (glm::length(d) > 1e-4f && d != was) {
        d = glm::normalize(d);
        heading_ = math::degrees(std::atan2(d.x, d.z));
        pitch_ = std::clamp(math::degrees(std::asin(std::clamp(d.y, -1.0f, 1.0f))), -maxPitch, maxPitch);
    }
    touchTime_ += dt;
    if (touchTime_ >= restCrashTime && crashDamage > 0 && GameTime::time() - lastCrash_ >= 1.0) {
        touchTime_ = 0;
        lastCrash_ = GameTime::time();
        if (Damageable* self = Damageable::on(object())) self->hit(crashDamage, nullptr);
    }
}

void AircraftController::onContactEnd(const Contact& contact) {
    std::erase_if(touching_, [&](const Touch& t) { return t.collider.get() == contact.other; });
}

void AircraftController::onContact(const Contact& contact) {
    if (!isWorld(contact)) return;
    if (touching_.size() < 8) touching_.push_back({Ref<Collider>(*contact.other), contact.normal});
    if (crashDamage <= 0) return;
    const float impact = std::abs(glm::dot(contact.relativeVelocity, contact.normal));
    if (impact < crashSpeed || GameTime::time() - lastCrash_ < 1.0) return;
    lastCrash_ = GameTime::time();
    if (Damageable* self = Damageable::on(object())) self->hit(crashDamage, nullptr);
}

} // namespace engine
