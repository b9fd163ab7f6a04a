/*
 * Starts and stops the driven vehicle's weapon through operations called by name. weaponcontroller
 * is the current target, while started_ remembers which weapon the held button started, so the
 * stop reaches that one even after the target has changed.
 */
#include "engine/kits/vehicle/MobileDriveControls.h"
#include "engine/core/ClassBuilder.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/kits/vehicle/VehicleController.h"

namespace engine {

void MobileDriveControls::describe(ClassBuilder<MobileDriveControls>& c) {
    c.fields(FIELD(weaponcontroller), FIELD(weaponClass))
        .ops(OP(get_carweaponcontroller), OP(Fire), OP(wstart), OP(wexit));
}

void MobileDriveControls::onFirstFrame() { invoke("get_carweaponcontroller", 1.0f); }

void MobileDriveControls::get_carweaponcontroller() {
    VehicleController* driven = VehicleController::activePlayerVehicle(world());
    // Going through setWeaponController, even with null, moves fire that is already held over to
    // the result.
    setWeaponController(driven ? driven->object().componentByClass(weaponClass) : nullptr);
    cancelInvoke("get_carweaponcontroller");
}

void MobileDriveControls::send(GameComponent* weapon, const char* op, bool val) {
    if (weapon) callOperation(*weapon, op, val ? "true" : "false");
}

void MobileDriveControls::setWeaponController(GameComponent* w) {
    weaponcontroller = Ref<GameComponent>(w);
    // With no button held only the target changes, and a weapon already started gets no second
    // WStart.
    if (!firing_ || started_.get() == w) return;
    send(started_.get(), "WExit", false);
    started_ = Ref<GameComponent>(w);
    send(w, "WStart", true);
}

GameComponent* MobileDriveControls::weapon() {
    GameComponent* w = weaponcontroller.get();
    if (!w || !w->object().activeInScene()) {
        get_carweaponcontroller();
        w = weaponcontroller.get();
    }
    return w;
}

void MobileDriveControls::Fire(int index) {
    if (GameComponent* w = weapon()) callOperation(*w, "weaponch", std::to_string(index));
}

void MobileDriveControls::wstart(bool val) {
    // Looked up before firing_ is set: on a fresh press the lookup then only changes the target,
    // and the send below is the single WStart the weapon receives.
    GameComponent* w = weapon();
    firing_ = true;
    started_ = Ref<GameComponent>(w);
    send(w, "WStart", val);
}

void MobileDriveControls::wexit(bool val) {
    firing_ = false;
    GameComponent* started = started_.get();
    started_ = Ref<GameComponent>();
    send(started, "WExit", val);
}

void MobileDriveControls::onDeactivate() {
    // Controls hidden under a finger must not leave the gun firing.
    if (firing_) wexit(false);
}

} // namespace engine
