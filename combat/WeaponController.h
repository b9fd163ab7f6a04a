#pragma once
#include <string>

#include "engine/core/GameComponent.h"
#include "engine/core/CheckedArray.h"

namespace engine {
class AnimationController;
class MissileLauncher;
} // namespace engine

/// The launchers of an armed thing (the robot, an armed vehicle, a sentry), which one is
/// selected, and the three ways of firing them:
/// - the robot's fire buttons (`WeaponStart`, `Weapon2Start`): the weapon comes out, the
///   "shoot" / "shoot1" animation's event (`Weaponanim`, `Weaponanim1` with "true") fires
///   it once, and a second later `weaponoff` puts it away and brings the buttons back;
/// - the vehicles' hold-to-fire (`WStart` on press, `WExit` on release): while held the
///   selected launcher is asked to fire every frame (it keeps its own rate);
/// - the sentries' single shots (`LaunchWeapon` without argument): show, fire, hide 0.5 s later.
/// Only the selected launcher aims, locks on and draws its crosshair.
class WeaponController : public engine::GameComponent {
public:
    template <class T>
    using Array = engine::CheckedArray<T>;

    Array<std::string> TargetTag{"Enemy"};
    Array<engine::Ref<engine::MissileLauncher>> WeaponLists;
    int CurrentWeapon = 0;
    bool ShowCrosshair = false;
    /// The HUD the crosshair belongs to: with it set, the crosshair shows only while the HUD
    /// is shown (not over the mission panel or the other panels that replace it).
    engine::Ref<engine::SceneObject> hud;
    bool shootchk = false;
    int totalguns = 0;
    int totalbtns = 0;
    Array<engine::Ref<engine::AnimationController>> guntorotate;
    engine::Ref<engine::AnimationController> mechwing;

    static void describe(engine::ClassBuilder<WeaponController>& c);

    void onCreate() override;
    /// Room for the launcher list and their target tags, taken at load (the object may be
    /// inactive): a copy first shown in play fills them without allocating.
    void prepare();
    void onFirstFrame() override;
    void onFrame() override;

    /// The selected launcher, or nullptr when `CurrentWeapon` names none.
    engine::MissileLauncher* GetCurrentWeapon() const;
    void weaponch(int gun);
    void LaunchWeapon(int index);
    void LaunchWeapon();
    void SwitchWeapon();
    void WeaponStart();
    void Weapon2Start();
    void Weaponanim(std::string chk);
    void Weaponanim1(std::string chk);
    void weaponoff();
    void WStart(bool chk);
    void WExit(bool chk);
    void offdelay();

private:
    bool valid() const;
    void drawWeapon(int weapon, const char* state);
    void fireFromAnimation(int launcher, const std::string& chk);
};
