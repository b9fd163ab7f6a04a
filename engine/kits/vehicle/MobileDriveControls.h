#pragma once
#include <string>

#include "engine/core/GameComponent.h"

namespace engine {

/// The on-screen driving controls. Its pedals, steering, lift and look-back buttons
/// (DrivePedal components) move the same named inputs the keyboard and the gamepad move, so a
/// VehicleController cannot tell them apart. The fire button is held to fire through
/// `weaponcontroller`, the weapon of the vehicle being driven: a component of the class named
/// `weaponClass` on the vehicle, answering the operations "weaponch" (int: select a weapon),
/// "WStart" (bool: start firing) and "WExit" (bool: stop firing).
///
/// `weaponcontroller` is found 1 s after the first frame (the vehicle is switched on in the
/// same moment as its controls), from the vehicle the player drives then; a switch zone
/// hands it over when it swaps the vehicle. A press with no weapon, or whose weapon sits on a
/// vehicle no longer driven (the player turned into another form, or switched out of an
/// unarmed vehicle), looks the driven vehicle's up first: a parked vehicle never fires and
/// an armed one always does.
class MobileDriveControls : public GameComponent {
public:
    Ref<GameComponent> weaponcontroller;      ///< the driven vehicle's weapon, or none
    std::string weaponClass = "WeaponController"; ///< the class of the vehicles' weapon component

    static void describe(ClassBuilder<MobileDriveControls>& c);

    /// Sets `weaponcontroller` to the weapon of the vehicle driven now (none while walking or
    /// on an unarmed vehicle) and drops any further pending lookup.
    void get_carweaponcontroller();
    /// Hands the fire button to `weapon`. While the button is held the fire moves over: the
    /// old weapon stops, the new one starts, so a switch keeps the vehicle firing and never
    /// leaves a parked one firing.
    void setWeaponController(GameComponent* weapon);
    /// Selects weapon `index` of `weaponcontroller`; fires nothing.
    void Fire(int index);
    /// The fire button's press (true) and release (false): start and stop hold-to-fire.
    void wstart(bool val);
    void wexit(bool val);
    /// Whether the fire button is held (between wstart and wexit).
    bool firing() const { return firing_; }

    void onFirstFrame() override;
    void onDeactivate() override;

private:
    GameComponent* weapon();
    static void send(GameComponent* weapon, const char* op, bool val);
    bool firing_ = false;
    Ref<GameComponent> started_; ///< the weapon the held button started
};

} // namespace engine
