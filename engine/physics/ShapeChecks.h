#pragma once
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Collider;
namespace shapecheck {
/// A usable length: |v| when negative, a floor of 1 mm for zero, `fallback` when not
/// finite. Each correction writes one log line naming the object and the field.
float length(const Collider& c, const char* field, float v, float fallback);
Vec3 size(const Collider& c, const char* field, const Vec3& v, const Vec3& fallback);
/// Absolute scale, with the same floor.
Vec3 scale(const Vec3& s);
} // namespace shapecheck
} // namespace engine
