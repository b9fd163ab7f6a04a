#include "engine/kits/vehicle/MobileDriveControls.h"

#include "engine/core/Reflection.h"

namespace engine {

void MobileDriveControls::describe(ClassBuilder<MobileDriveControls>& c) {
    c.field("weaponcontroller", &MobileDriveControls::weaponcontroller).op("Fire", &MobileDriveControls::Fire);
}

void MobileDriveControls::Fire(bool held) {
    if (held == firing_) return;
    firing_ = held;
    if (weaponcontroller) callOperation(*weaponcontroller, held ? "WStart" : "WExit");
}

void MobileDriveControls::onDeactivate() {
    // A panel hidden under a finger must not leave the gun firing.
    Fire(false);
}

} // namespace engine
