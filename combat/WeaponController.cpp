/*
 * Keeps a list of launchers, the number of the selected one and the timing that shows, fires and
 * hides them. Creation collects the launchers, and the first frame copies target tags and the
 * crosshair setting into them. From then on each frame marks the launcher at CurrentWeapon as
 * selected and, while shootchk is set, asks it to shoot. The fire methods change those two fields
 * or call shoot directly, and put weapons away through delayed calls to offdelay and weaponoff.
 * Those calls use the state as it is when they run, not when they were scheduled.
 */
#include "combat/WeaponController.h"
#include "engine/core/ClassBuilder.h"

#include <vector>

#include "combat/weapons.h"
#include "engine/anim/AnimationController.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/kits/launcher/MissileLauncher.h"

using namespace engine;

void WeaponController::describe(ClassBuilder<WeaponController>& c) {
    c.fields(FIELD(TargetTag), FIELD(WeaponLists), FIELD(CurrentWeapon), FIELD(ShowCrosshair), FIELD(hud), FIELD(shootchk),
             FIELD(totalguns), FIELD(totalbtns), FIELD(guntorotate), FIELD(mechwing))
        .op(OP(weaponch))
        // Overloaded: the bound controls' form takes the weapon number.
        .op("LaunchWeapon", static_cast<void (WeaponController::*)(int)>(&WeaponController::LaunchWeapon))
        .ops(OP(SwitchWeapon), OP(WeaponStart), OP(Weapon2Start), OP(Weaponanim), OP(Weaponanim1), OP(weaponoff),
             OP(WStart), OP(WExit), OP(offdelay));
}

namespace {
// The launchers found by a creation: one list, kept warm (creations do not nest).
std::vector<MissileLauncher*>& foundLaunchers() {
    // Both callers share this list, so a result must be used up before the next call clears it;
    // clearing keeps the capacity.
    static thread_local std::vector<MissileLauncher*> found;
    found.clear();
    return found;
}
} // namespace

void WeaponController::prepare() {
    std::vector<MissileLauncher*>& found = foundLaunchers();
    object().componentsInChildren<MissileLauncher>(found, true);
    if (WeaponLists.vector().capacity() < found.size()) WeaponLists.vector().reserve(found.size());
    for (MissileLauncher* l : found)
        if (l->targetTags.capacity() < TargetTag.size()) l->targetTags.reserve(TargetTag.size());
    // Drops the pointers so that none outlives this call in the shared list.
    found.clear();
}

void WeaponController::onCreate() {
    std::vector<MissileLauncher*>& found = foundLaunchers();
    object().componentsInChildren<MissileLauncher>(found, false);
    if (found.empty()) return; // keeps the editor's list
    WeaponLists.clear();
    for (MissileLauncher* l : found) {
        // The order of the search sets the numbers that CurrentWeapon and the fire methods use.
        WeaponLists.push_back(Ref<MissileLauncher>(l));
        l->targetTags = TargetTag.vector();
    }
}

void WeaponController::onFirstFrame() {
    if (auto* w = object().component<weapons>()) {
        totalguns = w->guns.size();
        totalbtns = w->firebuttons.size();
    }
    // Sets the tags again because onCreate returns before doing so when it keeps the editor's
    // list.
    for (auto& l : WeaponLists)
        if (l) {
            l->targetTags = TargetTag.vector();
            l->showCrosshair = ShowCrosshair;
        }
}

// The range test comes first, so the list is not read out of bounds; an empty slot also counts as
// no weapon.
bool WeaponController::valid() const {
    return CurrentWeapon >= 0 && CurrentWeapon < WeaponLists.size() && WeaponLists[CurrentWeapon];
}

MissileLauncher* WeaponController::GetCurrentWeapon() const { return valid() ? WeaponLists[CurrentWeapon].get() : nullptr; }

void WeaponController::onFrame() {
    // Clearing all of them first leaves at most one launcher selected after CurrentWeapon changes.
    for (auto& l : WeaponLists)
        if (l) l->selected = false;
    MissileLauncher* current = GetCurrentWeapon();
    if (current) {
        current->selected = true;
        current->showCrosshair = ShowCrosshair && (!hud || hud->activeInScene());
    }
    if (shootchk && current) current->shoot();
}

void WeaponController::weaponch(int gun) { CurrentWeapon = gun; }

void WeaponController::LaunchWeapon(int index) {
    CurrentWeapon = index;
    if (MissileLauncher* l = GetCurrentWeapon()) l->shoot();
}

void WeaponController::LaunchWeapon() {
    if (MissileLauncher* l = GetCurrentWeapon()) {
        l->object().setActive(true);
        l->shoot();
    }
    invoke(&WeaponController::offdelay, 0.5f);
}

// Steps to the next number and wraps: three launchers give 0, 1, 2, then 0 again, and an empty
// list gives 0.
void WeaponController::SwitchWeapon() {
    ++CurrentWeapon;
    if (CurrentWeapon >= WeaponLists.size()) CurrentWeapon = 0;
}

// `weapon` must be an index into both WeaponLists and guns, with neither slot empty; CurrentWeapon
// stays as it was.
void WeaponController::drawWeapon(int weapon, const char* state) {
    weapons& w = requireComponent<weapons>();
    for (int i = 0; i < totalbtns; ++i) w.firebuttons[i]->setActive(false);
    for (int i = 0; i < totalguns; ++i) w.guns[i]->setActive(false);
    MissileLauncher& launcher = *WeaponLists[weapon];
    launcher.object().setActive(true);
    w.guns[weapon]->setActive(true);
    launcher.requireComponent<AudioPlayer>().playOneShot(launcher.reloadSound);
    requireComponent<AnimationController>().play(state);
}

void WeaponController::WeaponStart() { drawWeapon(0, "shoot"); }
void WeaponController::Weapon2Start() { drawWeapon(1, "shoot1"); }

// The shot also needs CurrentWeapon to name a launcher, besides the one asked for being present.
void WeaponController::fireFromAnimation(int launcher, const std::string& chk) {
    // Fires the animation's own launcher, whichever is selected; any text but "true" only
    // puts the weapon away.
    if (chk == "true" && valid() && launcher < WeaponLists.size())
        if (MissileLauncher* l = WeaponLists[launcher].get()) l->shoot();
    invoke(&WeaponController::weaponoff, 1.0f);
}

void WeaponController::Weaponanim(std::string chk) { fireFromAnimation(0, chk); }
void WeaponController::Weaponanim1(std::string chk) { fireFromAnimation(1, chk); }

void WeaponController::weaponoff() {
    weapons& w = requireComponent<weapons>();
    for (int i = 0; i < totalguns; ++i) w.guns[i]->setActive(false);
    for (auto& l : WeaponLists)
        if (l) l->object().setActive(false);
    // Comes after the loop that hides the guns, so that gun 2 is left showing; guns needs at least
    // three entries.
    w.guns[2]->setActive(true);
    for (int i = 0; i < totalbtns; ++i) w.firebuttons[i]->setActive(true);
}

void WeaponController::WStart(bool chk) {
    if (mechwing) {
        mechwing->setEnabled(true);
        mechwing->play("firewingson");
    }
    // onFrame keeps firing for as long as this stays true.
    shootchk = chk;
    if (MissileLauncher* l = GetCurrentWeapon()) l->object().setActive(true);
    for (auto& g : guntorotate)
        if (g) g->setEnabled(true);
}

void WeaponController::WExit(bool chk) {
    if (mechwing) {
        mechwing->setEnabled(true);
        mechwing->play("firewingsoff");
    }
    shootchk = chk;
    for (auto& g : guntorotate)
        if (g) g->setEnabled(false);
    invoke(&WeaponController::offdelay, 0.5f);
}

void WeaponController::offdelay() {
    if (MissileLauncher* l = GetCurrentWeapon()) l->object().setActive(false);
}
