#include "engine/kits/vehicle/DrivePedal.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/kits/vehicle/MobileDriveControls.h"

namespace engine {

void DrivePedal::describe(ClassBuilder<DrivePedal>& c) {
    c.field("action", &DrivePedal::action)
        .field("axis", &DrivePedal::axis)
        .field("value", &DrivePedal::value)
        .op("press", &DrivePedal::press)
        .op("release", &DrivePedal::release);
}

void DrivePedal::press() {
    if (held_) return;
    held_ = true;
    if (action == "fire") {
        if (auto* controls = object().componentInParent<MobileDriveControls>()) controls->Fire(true);
        return;
    }
    Input::setAxisOverride(axis, value);
}

void DrivePedal::release() {
    if (!held_) return;
    held_ = false;
    if (action == "fire") {
        if (auto* controls = object().componentInParent<MobileDriveControls>()) controls->Fire(false);
        return;
    }
    Input::clearAxisOverride(axis);
}

} // namespace engine
