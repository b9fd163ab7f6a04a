#include "engine/kits/vehicle/HoodCameraMount.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

void HoodCameraMount::onLateFrame() {
    if (!fixing_ || !object().parent()) return;
    if (!rested_) {
        rested_ = true;
        rest_ = object().localRotation();
    }
    // The world rotation the view wants: the parent's heading only, then the rest pose.
    const Vec3 e = object().parent()->eulerAngles();
    const Quat level = math::fromEuler(Vec3(0, e.y, 0)) * rest_;
    const Quat body = object().parent()->rotation() * rest_;
    const Quat wanted = glm::normalize(glm::slerp(body, level, std::clamp(levelling, 0.0f, 1.0f)));
    object().setRotation(wanted);
}

} // namespace engine
