#pragma once
#include "engine/core/CheckedArray.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace sentry {

/// How far a sentry sees (units). A form exactly this far is not seen.
constexpr float kSightRange = 60.0f;

/// The first of entries 0 .. count - 1 that is active in the scene and nearer than the
/// sight range, or -1. Lower indices win even when farther: the order is the sentry's
/// priority. Every watched entry must be set (a scene requirement).
inline int firstInSight(const engine::Vec3& from, const engine::CheckedArray<engine::Ref<engine::SceneObject>>& target,
                        int count) {
    for (int i = 0; i < count; ++i) {
        const engine::SceneObject& t = *target[i];
        const engine::Vec3 d = t.position() - from;
        if (glm::dot(d, d) < kSightRange * kSightRange && t.activeInScene()) return i;
    }
    return -1;
}

} // namespace sentry
