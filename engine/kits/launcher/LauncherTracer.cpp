/*
 * Stretches a bar between two points, shows it, and hides it once its time is up, which frees it
 * for the pool.
 */
#include "engine/kits/launcher/LauncherTracer.h"

#include "engine/core/GameTime.h"

namespace engine {

void LauncherTracer::show(const Vec3& from, const Vec3& to) {
    const Vec3 d = to - from;
    const float length = glm::length(d);
    // Too short a shot gives no direction, and dividing by its length would fail.
    if (length < 1e-3f) return;
    SceneObject& o = object();
    o.setPositionAndRotation((from + to) * 0.5f, math::lookRotation(d / length));
    o.setLocalScale(Vec3(width, width, length));
    left_ = showTime;
    o.setActive(true);
}

void LauncherTracer::onFrame() {
    left_ -= GameTime::frameTime();
    if (left_ <= 0) object().setActive(false);
}

} // namespace engine
