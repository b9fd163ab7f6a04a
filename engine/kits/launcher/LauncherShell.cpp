/*
 * Moves a spent case by hand each frame under gravity, with a damped bounce and a tumble, until
 * its time runs out and deactivation returns it to its pool.
 */
#include "engine/kits/launcher/LauncherShell.h"

#include "engine/core/GameTime.h"

namespace engine {

void LauncherShell::eject(const Vec3& at, const Quat& rotation, const Vec3& velocity) {
    object().setPositionAndRotation(at, rotation);
    velocity_ = velocity;
    left_ = lifeTime;
    object().setActive(true);
}

void LauncherShell::onFrame() {
    const float dt = GameTime::frameTime();
    left_ -= dt;
    if (left_ <= 0) {
        object().setActive(false);
        return;
    }
    velocity_.y -= 9.81f * dt;
    Vec3 p = object().position() + velocity_ * dt;
    if (p.y < groundHeight) {
        p.y = groundHeight;
        // Keeps 40% of the sideways speed and 30% of the fall, reversed: a case falling at 3 m/s
        // leaves at 0.9.
        velocity_ = Vec3(velocity_.x * 0.4f, -velocity_.y * 0.3f, velocity_.z * 0.4f);
    }
    object().setPositionAndRotation(p, object().rotation() * math::angleAxis(720.0f * dt, Vec3(1, 0.3f, 0)));
}

} // namespace engine
