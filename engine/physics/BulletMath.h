/*
 * Overloads go both ways by argument type, copying component by component, so neither library's
 * memory layout matters; units and axes pass unchanged.
 */
#pragma once
// Conversions between our glm types and Bullet's.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/core/Math.h"

namespace engine::bt {

inline btVector3 vec(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 vec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion quat(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
// Quat's constructor takes w first, btQuaternion's takes it last: identity is (1, 0, 0, 0) here
// but (0, 0, 0, 1) above.
inline Quat quat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
// A btTransform holds no scale, so callers must apply scale to the shape itself.
inline btTransform pose(const Vec3& p, const Quat& q) { return btTransform(quat(q), vec(p)); }

} // namespace engine::bt
