/*
 * Turns a held button into an input axis override or, for "fire", into wstart and wexit calls on
 * the MobileDriveControls above it, with held_ pairing each press with one release.
 */
#include "engine/kits/vehicle/DrivePedal.h"
#include "engine/core/ClassBuilder.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/kits/vehicle/MobileDriveControls.h"

namespace engine {

void DrivePedal::describe(ClassBuilder<DrivePedal>& c) {
    c.fields(FIELD(action), FIELD(axis), FIELD(value))
        .ops(OP(press), OP(release));
}

void DrivePedal::press() {
    if (held_) return;
    held_ = true;
    if (action == "fire") {
        if (auto* controls = object().componentInParent<MobileDriveControls>()) controls->wstart(true);
        return;
    }
    Input::setAxisOverride(axis, value);
}

void DrivePedal::release() {
    // Deactivation also lands here, and an unheld pedal must not clear an override that another
    // pedal set on the same axis.
    if (!held_) return;
    held_ = false;
    if (action == "fire") {
        if (auto* controls = object().componentInParent<MobileDriveControls>()) controls->wexit(false);
        return;
    }
    Input::clearAxisOverride(axis);
}

} // namespace engine
