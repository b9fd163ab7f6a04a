#pragma once
#include "engine/core/GameComponent.h" // before ClassBuilder: its field traits need it complete
#include "engine/core/ClassBuilder.h"

namespace engine {

/// The on-screen driving controls of a vehicle panel. Its pedals, steering, lift and
/// look-back buttons (DrivePedal components on its children) move the same named inputs the
/// keyboard and the gamepad move, so a VehicleController cannot tell them apart. The fire
/// button is held to fire: pressed, it calls "WStart" on `weaponcontroller`, released,
/// "WExit" (a weapon component of the game, found by those operation names).
class MobileDriveControls : public GameComponent {
public:
    Ref<GameComponent> weaponcontroller; ///< the driven vehicle's weapon; handed over at a switch

    static void describe(ClassBuilder<MobileDriveControls>& c);

    /// The weapon of the vehicle being driven (what the switch hands over).
    GameComponent* get_carweaponcontroller() const { return weaponcontroller.get(); }
    void setWeaponController(GameComponent* weapon) { weaponcontroller = Ref<GameComponent>(weapon); }
    /// Fire button down / up.
    void Fire(bool held);
    bool firing() const { return firing_; }

    void onDeactivate() override;

private:
    bool firing_ = false;
};

} // namespace engine
