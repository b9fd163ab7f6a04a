#pragma once
// Vector and rotation types of the engine, and our Euler convention.
// Coordinates: right +x, up +y, forward +z; angles in degrees.
// Euler angles apply roll (z) first, then pitch (x), then yaw (y), so yaw is outermost.
#include <bit>
#include <cstdint>

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// RGBA colour, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
};

namespace math {

constexpr float kPi = 3.14159265358979323846f;
inline float radians(float deg) { return deg * (kPi / 180.0f); }
inline float degrees(float rad) { return rad * (180.0f / kPi); }

inline Quat identity() { return Quat(1, 0, 0, 0); }
inline Quat angleAxis(float deg, const Vec3& axis) { return glm::angleAxis(radians(deg), glm::normalize(axis)); }

/// Rotation from Euler angles in degrees (x pitch, y yaw, z roll): q = yaw * pitch * roll.
Quat fromEuler(const Vec3& deg);
/// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 toEuler(const Quat& q);
/// Rotation that looks along `forward` with `up` as the up hint.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
/// Wrap an angle in degrees into [0, 360).
float wrapAngle(float deg);
/// True when every component is finite. Inline and branch-free (an exponent of all ones is
/// an infinity or a NaN): every transform write asks it.
inline bool finite(float f) { return (std::bit_cast<uint32_t>(f) & 0x7f800000u) != 0x7f800000u; }
inline bool finite(const Vec3& v) { return finite(v.x) & finite(v.y) & finite(v.z); }
inline bool finite(const Quat& q) { return finite(q.x) & finite(q.y) & finite(q.z) & finite(q.w); }

} // namespace math
} // namespace engine
