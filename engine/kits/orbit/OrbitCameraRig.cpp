/*
 * Places a camera on a sphere round a smoothed pivot. Each late frame onLateFrame() applies input
 * to yaw and tilt, moves pivot_ toward the target, shortens the distance if something blocks the
 * line, and writes the transform. placed_ records whether the pivot has ever been set, so the
 * first frame with a target jumps there instead of gliding in from the origin.
 */
#include "engine/kits/orbit/OrbitCameraRig.h"
#include "engine/core/ClassBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameTime.h"
#include "engine/kits/touchinput/TouchInput.h"
#include "engine/physics/Physics.h"

namespace engine {

void OrbitCameraRig::describe(ClassBuilder<OrbitCameraRig>& c) {
    c.field(FIELD(followTarget))
        .field(FIELD(targetOffset))
        .field(FIELD(distance))
        .field(FIELD(yaw))
        .field(FIELD(tilt))
        .field(FIELD(minTilt))
        .field(FIELD(maxTilt))
        .field(FIELD(turnSpeed))
        .field(FIELD(tiltSpeed))
        .field(FIELD(useInput))
        .field(FIELD(invertTilt))
        .field(FIELD(followSpeed))
        .field(FIELD(collisionMask))
        .field(FIELD(collisionMargin))
        .op(OP(SnapToTarget));
}

float OrbitCameraRig::clampTilt(float t) const {
    // A minimum above the maximum (both set by game code) keeps the view level between them.
    const float lo = -minTilt, hi = std::max(maxTilt, lo);
    return std::clamp(t, lo, hi);
}

void OrbitCameraRig::Orbit(float yawDegrees, float tiltDegrees) {
    // A NaN or infinity added here would stay in the angle for good, so such input is dropped. 350
    // plus 20 wraps to 10.
    if (std::isfinite(yawDegrees)) yaw = std::fmod(yaw + yawDegrees, 360.0f);
    if (std::isfinite(tiltDegrees)) tilt = clampTilt(tilt + tiltDegrees);
}

void OrbitCameraRig::SnapToTarget() {
    if (!followTarget) return;
    pivot_ = followTarget->position() + targetOffset;
    placed_ = true;
}

void OrbitCameraRig::onFirstFrame() { SnapToTarget(); }

// `back` must have unit length, since hit distances are added up along it. Example with distance
// 4: a trigger at 1 m moves the start to 1.01, a wall 1.99 m further on is at 3, and the result is
// 3 - 0.25 = 2.75.
float OrbitCameraRig::castDistance(const Vec3& from, const Vec3& back) const {
    const float want = std::max(distance, 0.0f);
    Vec3 start = from;
    float travelled = 0;
    // Step past triggers: they are zones, not walls.
    for (int k = 0; k < 8; ++k) {
        RaycastHit hit;
        if (!Physics::lineCast(start, from + back * want, collisionMask, hit)) return want;
        const float at = travelled + hit.distance;
        if (!hit.isTrigger) return std::clamp(at - collisionMargin, 0.0f, want);
        travelled = at + 0.01f;
        start = from + back * travelled;
        if (travelled >= want) return want;
    }
    return want;
}

void OrbitCameraRig::onLateFrame() {
    if (useInput) {
        const float dy = TouchInput::axis("Mouse Y") * tiltSpeed;
        Orbit(TouchInput::axis("Mouse X") * turnSpeed, invertTilt ? dy : -dy);
    }
    tilt = clampTilt(tilt); // the game may have moved the limits
    if (!followTarget) return;
    const Vec3 goal = followTarget->position() + targetOffset;
    if (!placed_ || followSpeed <= 0) {
        pivot_ = goal;
        placed_ = true;
    } else {
        // Exponential easing closes the same share of the gap per second at any frame rate:
        // followSpeed 10 over 0.1 s covers about 63%.
        const float k = 1.0f - std::exp(-followSpeed * GameTime::frameTime());
        pivot_ += (goal - pivot_) * k;
    }
    const Quat look = math::fromEuler(Vec3(tilt, yaw, 0));
    const Vec3 back = look * Vec3(0, 0, -1);
    current_ = Physics::world() ? castDistance(pivot_, back) : std::max(distance, 0.0f);
    transform().setPositionAndRotation(pivot_ + back * current_, look);
}

} // namespace engine
