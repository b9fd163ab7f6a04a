#include "engine/core/Math.h"

#include <cmath>

namespace engine::math {

Quat fromEuler(const Vec3& deg) {
    const Quat yaw = glm::angleAxis(radians(deg.y), Vec3(0, 1, 0));
    const Quat pitch = glm::angleAxis(radians(deg.x), Vec3(1, 0, 0));
    const Quat roll = glm::angleAxis(radians(deg.z), Vec3(0, 0, 1));
    return yaw * pitch * roll;
}

float wrapAngle(float deg) {
    float a = std::fmod(deg, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    // Snap values that are a rounding error away from a whole turn.
    if (std::fabs(a - 360.0f) < 1e-4f || std::fabs(a) < 1e-4f) a = 0.0f;
    return a;
}

Vec3 toEuler(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    // Rotation matrix of yaw(Y) * pitch(X) * roll(Z); read the angles back.
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]; element (row 1, col 2) = -sin(pitch)
    float sp = -m[2][1];
    sp = std::fmax(-1.0f, std::fmin(1.0f, sp));
    float pitch = std::asin(sp);
    float yaw, roll;
    if (std::fabs(sp) < 0.9999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    return Vec3(wrapAngle(degrees(pitch)), wrapAngle(degrees(yaw)), wrapAngle(degrees(roll)));
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    if (glm::length(forwardIn) < 1e-6f) return identity();
    const Vec3 f = glm::normalize(forwardIn);
    Vec3 r = glm::cross(upIn, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(1, 0, 0), f);
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

} // namespace engine::math
