/*
 * Runs the axe through three states: in the hand (hasWeapon), away, and flying back (pulling). The
 * button ops set the requests throwit, throwit2 and pull, which onFrame turns into aiming, the
 * throw animation and the recall. WeaponThrow releases the axe as a physics body, WeaponStartPull
 * takes it back from physics, onFrame carries it along a curve to the hand, and WeaponCatch
 * restores the pose saved in onFirstFrame.
 */
#include "forms/axe/ThrowController.h"
#include "engine/core/ClassBuilder.h"

#include <algorithm>
#include <cmath>

#include "combat/WeaponScript.h"
#include "engine/anim/AnimationController.h"
#include "engine/core/GameTime.h"
#include "engine/kits/orbit/OrbitCameraRig.h"
#include "engine/kits/touchinput/TouchInput.h"
#include "engine/kits/tween/TweenService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "forms/axe/MovementInput.h"

using namespace engine;

namespace {
constexpr float kLookRate = 1.5f;     ///< degrees of look per unit of "Mouse X"
constexpr float kRecallRate = 1.5f;   ///< recall progress per second: 0.67 s from anywhere
constexpr float kRecallDelay = 2.0f;  ///< s from the fire press to the recall request
constexpr float kCameraDelay = 0.3f;  ///< s the camera's target lags the aim state
constexpr float kAimMinTilt = 45;     ///< degrees the view may look up while aiming
constexpr float kWalkMinTilt = 30;
constexpr float kLevelling = 0.2f;    ///< fraction of the pitch taken back each frame
constexpr float kReticleFade = 0.2f;  ///< s

/// The signed shortest turn from `from` to `to`, degrees in -180..180.
float deltaAngle(float from, float to) {
    // fmod keeps the sign, so the result can lie a full turn off: from 350 to 0 gives -350, which
    // the correction below makes 10.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}
} // namespace

void ThrowController::describe(ClassBuilder<ThrowController>& c) {
    c.field(FIELD(animator))
        .field(FIELD(LookAngleX))
        .field(FIELD(TargetRot))
        .field(FIELD(input))
        .field(FIELD(weaponRb))
        .field(FIELD(weaponScript))
        .field(FIELD(returnTime))
        .field(FIELD(origLocPos))
        .field(FIELD(origLocRot))
        .field(FIELD(pullPosition))
        .field(FIELD(weapon))
        .field(FIELD(hand))
        .field(FIELD(spine))
        .field(FIELD(curvePoint))
        .field(FIELD(throwPower))
        .field(FIELD(aimRange))
        .field(FIELD(cameraZoomOffset))
        .field(FIELD(walking))
        .field(FIELD(aiming))
        .field(FIELD(hasWeapon))
        .field(FIELD(pulling))
        .field(FIELD(glowParticle))
        .field(FIELD(catchParticle))
        .field(FIELD(trailParticle))
        .field(FIELD(trailRenderer))
        .field(FIELD(reticle))
        .field(FIELD(playercamera))
        .field(FIELD(axecam))
        .field(FIELD(othercontrols))
        .field(FIELD(throwit))
        .field(FIELD(throwit2))
        .field(FIELD(pull))
        .field(FIELD(explosion))
        .field(FIELD(aimbtn))
        .ops(OP(throwaxe), OP(throwaxe1), OP(pullaxe), OP(delaycam), OP(delaycam2), OP(WeaponThrow),
             OP(WeaponStartPull), OP(WeaponCatch));
}

OrbitCameraRig& ThrowController::rig() const {
    auto* r = playercamera->component<OrbitCameraRig>();
    if (!r) throw MissingReference(playercamera->path() + " has no OrbitCameraRig");
    return *r;
}

void ThrowController::setWeaponCollider(bool enabled) const {
    auto* box = weapon->component<BoxCollider>();
    if (!box) throw MissingReference(weapon->path() + " has no BoxCollider");
    box->setEnabled(enabled);
}

void ThrowController::onFirstFrame() {
    TouchInput::setCursorVisible(false);
    explosion->setActive(false);
    animator = getComponent<AnimationController>();
    input = getComponent<MovementInput>();
    weaponRb = weapon->getComponent<RigidBody>();
    weaponScript = weapon->getComponent<WeaponScript>();
    // The pose WeaponCatch puts back, so the axe must still be in the hand, at rest, when this
    // runs.
    origLocPos = weapon->localPosition();
    origLocRot = weapon->localEulerAngles();
    TweenService::fadeAlpha(*reticle, 0, 0);
}

void ThrowController::onFrame() {
    // Gathered in both states but applied only while aiming.
    LookAngleX += TouchInput::axis("Mouse X") * kLookRate;

    if (aiming) {
        rig().setMinTilt(kAimMinTilt);
        invoke(&ThrowController::delaycam, kCameraDelay);
        transform().setLocalEulerAngles(Vec3(0, LookAngleX, 0));
    } else {
        rig().setMinTilt(kWalkMinTilt);
        invoke(&ThrowController::delaycam2, kCameraDelay);
        const Vec3 e = transform().eulerAngles();
        // Goes the short way to level: a pitch of 350 gains 10 * 0.2 and becomes 352. Scaling the
        // raw angle would give 280 instead.
        transform().setEulerAngles(Vec3(e.x + deltaAngle(e.x, 0) * kLevelling, e.y, e.z));
    }

    animator->setBool("pulling", pulling);

    // Aim is applied again every frame in the hand, so a throwit still set turns aiming back on
    // after a catch, though WeaponThrow had turned it off.
    if (hasWeapon) {
        if (throwit) {
            othercontrols->setActive(false);
            Aim(true, true, 0);
        } else {
            othercontrols->setActive(true);
            Aim(false, true, 0);
        }
    }

    if (!hasWeapon) {
        // On only while the axe is away and not returning; the pulling block below switches it off
        // again in the same frame.
        setWeaponCollider(true);
        // A recall never starts in the frame of the release. The request is not lost: pull stays
        // set until a later frame takes it.
        if (pull && releaseFrame_ != GameTime::frameCount()) {
            WeaponStartPull();
            // The aim stays on: back in the hand, the next THROW throws at once. A press
            // made while the axe was away only called it back.
            throwit2 = false;
            pull = false;
        }
    } else {
        setWeaponCollider(false);
        explosion->setActive(false);
        // A throw request made without aiming waits here until the aim is on. The trigger only
        // starts the animation; WeaponThrow does the release.
        if (aiming && throwit2) {
            animator->setTrigger("throw");
            throwit2 = false;
        }
    }

    if (pulling) {
        setWeaponCollider(false);
        // The position is set before the step, so the curve starts exactly at pullPosition. At 60
        // frames per second each step is 0.025, about 40 frames in all. The hand is read anew each
        // frame, so the curve ends where the hand is now.
        if (returnTime < 1) {
            weapon->setPosition(GetQuadraticCurvePoint(returnTime, pullPosition, curvePoint->position(), hand->position()));
            returnTime += GameTime::frameTime() * kRecallRate;
        } else {
            WeaponCatch();
        }
    }
}

void ThrowController::throwaxe() { throwit = !throwit; }

void ThrowController::throwaxe1() {
    throwit2 = true;
    // Counted from the press, not from the release, and requested whether or not a throw has
    // followed.
    invoke(&ThrowController::pullaxe, kRecallDelay);
}

void ThrowController::pullaxe() {
    pull = true;
    aimbtn->setActive(true);
}

void ThrowController::Aim(bool state, bool changeCamera, float) {
    // While walking is set the call does nothing, and aiming keeps its last value.
    if (walking) return;
    aiming = state;
    animator->setBool("aiming", state);
    TweenService::fadeAlpha(*reticle, state ? 1.0f : 0.0f, kReticleFade);
    if (changeCamera) {
        if (state) glowParticle->play();
        else glowParticle->stop();
    }
}

void ThrowController::WeaponThrow() {
    Aim(false, true, 0);
    releaseFrame_ = GameTime::frameCount();
    hasWeapon = false;
    weaponScript->activated = true;
    weaponRb->isKinematic = false;
    weaponRb->collisionDetection = CollisionDetection::Continuous;
    weapon->setParent(nullptr);
    weapon->setEulerAngles(Vec3(0, transform().eulerAngles().y - 90, 0));
    // Shifted before the start point is read below, so the arc is computed from where the flight
    // really begins.
    weapon->setPosition(weapon->position() + transform().right() / 5.0f);
    // Onto the point under the reticle: at the throw's speed the flight takes t = distance /
    // speed, and the arc is lifted by what gravity takes away over it (½ g t²).
    const Vec3 from = weapon->position();
    const Vec3 to = aimPoint();
    const float mass = weaponRb->mass > 0 ? weaponRb->mass : 1.0f;
    // Treats throwPower like an impulse: a power of 60 on a mass of 2 gives 30 m/s, never less
    // than 1.
    const float speed = std::max(1.0f, throwPower / mass);
    // The floor of 0.05 s keeps the division below finite when the target is at the axe.
    const float t = std::max(0.05f, glm::length(to - from) / speed);
    const Vec3 g = weaponRb->useGravity ? Physics::gravity() : Vec3(0);
    // WeaponStartPull put the body to sleep at the last recall.
    weaponRb->wakeUp();
    // A target 15 m away at 30 m/s takes 0.5 s; with gravity at -9.81 the upward share added is
    // 0.5 * 9.81 * 0.5, about 2.45 m/s.
    weaponRb->setVelocity((to - from) / t - 0.5f * g * t);
    trailRenderer->emitting = true;
    trailParticle->play();
}

// Finds the first solid hit along the main camera's forward axis, looking through triggers, the
// thrower and the axe.
Vec3 ThrowController::aimPoint() const {
    Camera* main = Camera::main();
    if (!main) throw MissingReference("no main camera to throw along");
    const Vec3 dir = main->transform().forward();
    Vec3 origin = main->transform().position();
    float left = aimRange;
    // The cap on rays bounds the cost when many ignored colliders lie in line; after the eighth
    // the far point is used.
    for (int tries = 0; tries < 8 && left > 0; ++tries) {
        RaycastHit hit;
        if (!Physics::rayCast(origin, dir, left, LayerMask::defaultCast(), hit)) break;
        // The axe needs its own test: WeaponThrow has already detached it, so it is no longer a
        // descendant of the thrower.
        const bool own = hit.object && (hit.object == &object() || hit.object->isDescendantOf(object()) ||
                                        hit.object == weapon.get() || hit.object->isDescendantOf(*weapon));
        if (!hit.isTrigger && !own) return hit.point;
        // Past what does not count: start again just beyond it.
        const float on = hit.distance + 0.02f;
        // With 50 m left and a trigger hit at 10, the next ray starts at 10.02 with 39.98 left, so
        // the total reach stays aimRange.
        origin += dir * on;
        left -= on;
    }
    // Measured from the camera again, since origin may have moved along the ray.
    return main->transform().position() + dir * aimRange;
}

void ThrowController::WeaponStartPull() {
    pullPosition = weapon->position();
    weaponRb->sleep();
    weaponRb->collisionDetection = CollisionDetection::ContinuousSpeculative;
    // Kinematic, so gravity and contacts do not work against the positions onFrame sets along the
    // curve.
    weaponRb->isKinematic = true;
    TweenService::rotateTo(*weapon, Vec3(-90, -90, 0), 0.2f).setEase(Ease::InOutSine);
    TweenService::rotateAdd(*weapon, Vec3(90, 0, 0), 0.5f);
    weaponScript->activated = true;
    pulling = true;
}

void ThrowController::WeaponCatch() {
    // Reset for the next recall, which would otherwise find the curve finished and catch at once.
    returnTime = 0;
    pulling = false;
    // The parent comes first: the saved angles and position are local and give the held pose only
    // under the hand.
    weapon->setParent(&*hand);
    weaponScript->activated = false;
    weapon->setLocalEulerAngles(origLocRot);
    weapon->setLocalPosition(origLocPos);
    hasWeapon = true;
    catchParticle->play();
    trailRenderer->emitting = false;
    trailParticle->stop();
}

void ThrowController::delaycam() { rig().setFollowTarget(&*axecam); }

void ThrowController::delaycam2() { rig().setFollowTarget(&object()); }

Vec3 ThrowController::GetQuadraticCurvePoint(float t, Vec3 p0, Vec3 p1, Vec3 p2) {
    const float u = 1 - t;
    // The weights at t = 0.5 are 0.25, 0.5 and 0.25, so the path bends toward p1 without passing
    // through it; t = 0 gives p0 and t = 1 gives p2.
    return u * u * p0 + 2 * u * t * p1 + t * t * p2;
}
