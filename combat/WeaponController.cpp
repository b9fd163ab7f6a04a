#include "combat/WeaponController.h"

#include <vector>

#include "combat/weapons.h"
#include "engine/anim/AnimationController.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/kits/launcher/MissileLauncher.h"

using namespace engine;

namespace {
weapons& gear(SceneObject& o) {
    if (auto* w = o.component<weapons>()) return *w;
    throw MissingReference("no weapons component on " + o.name());
}
} // namespace

void WeaponController::describe(ClassBuilder<WeaponController>& c) {
    c.field("TargetTag", &WeaponController::TargetTag)
        .field("WeaponLists", &WeaponController::WeaponLists)
        .field("CurrentWeapon", &WeaponController::CurrentWeapon)
        .field("ShowCrosshair", &WeaponController::ShowCrosshair)
        .field("shootchk", &WeaponController::shootchk)
        .field("totalguns", &WeaponController::totalguns)
        .field("totalbtns", &WeaponController::totalbtns)
        .field("guntorotate", &WeaponController::guntorotate)
        .field("mechwing", &WeaponController::mechwing)
        .op("weaponch", &WeaponController::weaponch)
        .op("LaunchWeapon", static_cast<void (WeaponController::*)(int)>(&WeaponController::LaunchWeapon))
        .op("SwitchWeapon", &WeaponController::SwitchWeapon)
        .op("WeaponStart", &WeaponController::WeaponStart)
        .op("Weapon2Start", &WeaponController::Weapon2Start)
        .op("Weaponanim", &WeaponController::Weaponanim)
        .op("Weaponanim1", &WeaponController::Weaponanim1)
        .op("weaponoff", &WeaponController::weaponoff)
        .op("WStart", &WeaponController::WStart)
        .op("WExit", &WeaponController::WExit)
        .op("offdelay", &WeaponController::offdelay);
}

void WeaponController::onCreate() {
    std::vector<MissileLauncher*> found;
    object().componentsInChildren<MissileLauncher>(found, false);
    if (found.empty()) return; // keeps the editor's list
    WeaponLists.clear();
    for (MissileLauncher* l : found) {
        WeaponLists.push_back(Ref<MissileLauncher>(l));
        l->targetTags = TargetTag.vector();
    }
}

void WeaponController::onFirstFrame() {
    if (auto* w = object().component<weapons>()) {
        totalguns = w->guns.size();
        totalbtns = w->firebuttons.size();
    }
    for (auto& l : WeaponLists)
        if (l) {
            l->targetTags = TargetTag.vector();
            l->showCrosshair = ShowCrosshair;
        }
}

bool WeaponController::valid() const {
    return CurrentWeapon >= 0 && CurrentWeapon < WeaponLists.size() && WeaponLists[CurrentWeapon];
}

MissileLauncher* WeaponController::GetCurrentWeapon() const { return valid() ? WeaponLists[CurrentWeapon].get() : nullptr; }

void WeaponController::onFrame() {
    for (auto& l : WeaponLists)
        if (l) l->selected = false;
    MissileLauncher* current = GetCurrentWeapon();
    if (current) current->selected = true;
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
    invoke("offdelay", 0.5f);
}

void WeaponController::SwitchWeapon() {
    ++CurrentWeapon;
    if (CurrentWeapon >= WeaponLists.size()) CurrentWeapon = 0;
}

void WeaponController::drawWeapon(int weapon, const char* state) {
    weapons& w = gear(object());
    for (int i = 0; i < totalbtns; ++i) w.firebuttons[i]->setActive(false);
    for (int i = 0; i < totalguns; ++i) w.guns[i]->setActive(false);
    MissileLauncher& launcher = *WeaponLists[weapon];
    launcher.object().setActive(true);
    w.guns[weapon]->setActive(true);
    AudioPlayer* player = launcher.object().component<AudioPlayer>();
    if (!player) throw MissingReference("no AudioPlayer on " + launcher.object().name());
    player->playOneShot(launcher.reloadSound);
    AnimationController* anim = object().component<AnimationController>();
    if (!anim) throw MissingReference("no AnimationController on " + object().name());
    anim->play(state);
}

void WeaponController::WeaponStart() { drawWeapon(0, "shoot"); }
void WeaponController::Weapon2Start() { drawWeapon(1, "shoot1"); }

void WeaponController::fireFromAnimation(int launcher, const std::string& chk) {
    // Fires the animation's own launcher, whichever is selected; any text but "true" only
    // puts the weapon away.
    if (chk == "true" && valid() && launcher < WeaponLists.size())
        if (MissileLauncher* l = WeaponLists[launcher].get()) l->shoot();
    invoke("weaponoff", 1.0f);
}

void WeaponController::Weaponanim(std::string chk) { fireFromAnimation(0, chk); }
void WeaponController::Weaponanim1(std::string chk) { fireFromAnimation(1, chk); }

void WeaponController::weaponoff() {
    weapons& w = gear(object());
    for (int i = 0; i < totalguns; ++i) w.guns[i]->setActive(false);
    for (auto& l : WeaponLists)
        if (l) l->object().setActive(false);
    w.guns[2]->setActive(true);
    for (int i = 0; i < totalbtns; ++i) w.firebuttons[i]->setActive(true);
}

void WeaponController::WStart(bool chk) {
    if (mechwing) {
        mechwing->setEnabled(true);
        mechwing->play("firewingson");
    }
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
    invoke("offdelay", 0.5f);
}

void WeaponController::offdelay() {
    if (MissileLauncher* l = GetCurrentWeapon()) l->object().setActive(false);
}
