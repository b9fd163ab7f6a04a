/*
 * Turns collider dimensions and scales into values Bullet can build a shape from. length corrects
 * one number and logs what it changed, size applies it to three components, and scale does a
 * similar job on an object's scale without logging.
 */
#include "engine/physics/ShapeChecks.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

namespace engine::shapecheck {

namespace {
constexpr float kMinLength = 0.001f; // 1 mm: Bullet needs a positive extent
}

float length(const Collider& c, const char* field, float v, float fallback) {
    if (!std::isfinite(v)) {
        Log::write(std::string(c.className()) + " on " + c.object().path() + ": " + field + " is not finite; using " +
                   std::to_string(fallback));
        // Returned as it is, past the checks below, so the caller must pass a usable fallback.
        return fallback;
    }
    if (v < 0) {
        Log::write(std::string(c.className()) + " on " + c.object().path() + ": " + field + " " + std::to_string(v) +
                   " is negative; using " + std::to_string(-v));
        // The sign is flipped before the floor is tested, so -0.0004 becomes 0.0004 and then
        // 0.001, with two log lines.
        v = -v;
    }
    if (v < kMinLength) {
        Log::write(std::string(c.className()) + " on " + c.object().path() + ": " + field + " " + std::to_string(v) +
                   " is too small; using 0.001");
        v = kMinLength;
    }
    return v;
}

Vec3 size(const Collider& c, const char* field, const Vec3& v, const Vec3& fallback) {
    const std::string f(field);
    return Vec3(length(c, (f + ".x").c_str(), v.x, fallback.x), length(c, (f + ".y").c_str(), v.y, fallback.y),
                length(c, (f + ".z").c_str(), v.z, fallback.z));
}

Vec3 scale(const Vec3& s) {
    // For example (-2, 0, NaN) gives (2, 0.001, 1).
    auto one = [](float v) { return std::isfinite(v) ? std::max(std::fabs(v), kMinLength) : 1.0f; };
    return Vec3(one(s.x), one(s.y), one(s.z));
}

} // namespace engine::shapecheck
