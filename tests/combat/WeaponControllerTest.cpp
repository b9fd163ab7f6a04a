// The weapon controller: which launchers it holds, which is selected, and its three ways
// of firing.
#include <gtest/gtest.h>

#include "combat/WeaponController.h"
#include "combat/weapons.h"
#include "engine/anim/AnimationController.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/kits/launcher/MissileLauncher.h"
#include "tests/combat/CombatFixture.h"

using namespace engine;

namespace {

// Builds robots with several launchers and checks which one WeaponController selects, shows and
// fires. The controller gathers its launchers when it is created, so they must already be on
// active children by then. Selection and the crosshair reach the launchers during a step, so the
// tests step before reading them. Firing is checked through the ammo left of 10, whether it comes
// from an animation event or a held button. Putting a weapon away is delayed, so those tests
// simulate past the delay before looking at the launcher, gun models and fire buttons.
class WeaponControllerTest : public combattest::CombatFixture {
protected:
    /// A robot with `count` launchers on children, its gun models and two fire buttons.
    WeaponController& robot(int count, bool withGear = true) {
        SceneObject& r = world->createObject("Robot");
        r.setTag("Player");
        r.addComponent<AnimationController>();
        for (int i = 0; i < count; ++i) {
            SceneObject& l = world->createObject("Launcher" + std::to_string(i), &r);
            auto& launcher = l.addComponent<MissileLauncher>();
            launcher.magazine = 10;
            launcher.fireInterval = 0.1f;
            launcher.ejectShells = false;
            l.addComponent<AudioPlayer>().playOnEnable = false;
            launchers.push_back(&launcher);
        }
        // Without gear the robot has no weapons component and the gear pointer stays null, so
        // tests that read gear need the default.
        if (withGear) {
            auto& w = r.addComponent<weapons>();
            for (int i = 0; i < 3; ++i) w.guns.push_back(Ref<SceneObject>(world->createObject("Gun" + std::to_string(i), &r)));
            for (int i = 0; i < 2; ++i)
                w.firebuttons.push_back(Ref<SceneObject>(world->createObject("Fire" + std::to_string(i))));
            gear = &w;
        }
        // The controller goes on last because it collects the launchers at the moment it is added;
        // any added later would be missing from WeaponLists.
        return r.addComponent<WeaponController>();
    }
    std::vector<MissileLauncher*> launchers;
    weapons* gear = nullptr;
};

TEST_F(WeaponControllerTest, CollectsTheActiveLaunchersAtCreationAndKeepsTheEditorListWithoutAny) {
    SceneObject& r = world->createObject("Tank");
    SceneObject& on = world->createObject("Cannon", &r);
    auto& cannon = on.addComponent<MissileLauncher>();
    SceneObject& off = world->createObject("Spare", &r);
    off.addComponent<MissileLauncher>();
    // The spare is switched off before the controller is added, which is what keeps it out of the
    // list.
    off.setActive(false);
    auto& wc = r.addComponent<WeaponController>();
    wc.TargetTag = {"Enemy", "TrafficCar"};
    // Components added in code create at once; the collection happens in onCreate.
    ASSERT_EQ(wc.WeaponLists.size(), 1);
    EXPECT_EQ(wc.WeaponLists[0].get(), &cannon);

    SceneObject& bare = world->createObject("Bare");
    auto& keep = bare.addComponent<WeaponController>();
    EXPECT_TRUE(keep.WeaponLists.empty());
}

// From weapon 0, four switches over three launchers give 1, 2, 0, 1. After each one all three
// flags are compared, so a launcher left selected from before would be caught.
TEST_F(WeaponControllerTest, SwitchWeaponWrapsAndOnlyTheSelectedLauncherIsSelected) {
    WeaponController& wc = robot(3);
    step();
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        wc.SwitchWeapon();
        step();
        seen.push_back(wc.CurrentWeapon);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(launchers[size_t(k)]->selected, k == wc.CurrentWeapon);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
}

// The crosshair needs ShowCrosshair and, when a HUD is named, that HUD active. An empty reference
// drops the second condition, which is why the hidden HUD object no longer matters after the
// reference is cleared.
TEST_F(WeaponControllerTest, TheCrosshairShowsOnlyWithItsHud) {
    WeaponController& wc = robot(2);
    wc.ShowCrosshair = true;
    SceneObject& hud = world->createObject("Hud");
    hud.setActive(false); // the mission panel is up
    wc.hud = Ref<SceneObject>(&hud);
    step();
    EXPECT_FALSE(launchers[0]->showCrosshair);
    hud.setActive(true); // play starts
    step();
    EXPECT_TRUE(launchers[0]->showCrosshair);
    wc.hud = Ref<SceneObject>();
    hud.setActive(false);
    step();
    EXPECT_TRUE(launchers[0]->showCrosshair) << "with no HUD named it always shows";
    wc.ShowCrosshair = false;
    step();
    EXPECT_FALSE(launchers[0]->showCrosshair);
}

TEST_F(WeaponControllerTest, AnInvalidWeaponFiresNothingButTheWeaponIsStillPutAway) {
    WeaponController& wc = robot(2);
    step();
    wc.WeaponStart();
    EXPECT_FALSE(gear->firebuttons[0]->activeSelf());
    EXPECT_TRUE(gear->guns[0]->activeSelf());
    // The robot has two launchers, so index 5 selects none and GetCurrentWeapon returns null. With
    // shootchk set, a valid weapon would fire in the next step; here the ammo must stay at 10.
    wc.weaponch(5);
    wc.shootchk = true;
    step();
    EXPECT_EQ(wc.GetCurrentWeapon(), nullptr);
    EXPECT_FALSE(launchers[0]->selected);
    wc.Weaponanim("true");
    EXPECT_EQ(launchers[0]->ammo(), 10);
    // The event fired nothing but still started the delayed put-away. Just over a second later the
    // third gun model is shown, the fire buttons are back and the launcher is hidden.
    simulate(1.02f);
    EXPECT_TRUE(gear->guns[2]->activeSelf());
    EXPECT_TRUE(gear->firebuttons[1]->activeSelf());
    EXPECT_FALSE(launchers[0]->object().activeSelf());
}

struct AnimCase {
    const char* name;
    const char* text;
    // The index chooses the pair of calls as well as the launcher: 0 uses WeaponStart with
    // Weaponanim, 1 uses Weapon2Start with Weaponanim1.
    int launcher;
    int ammoAfter;
};

class AnimationEvent : public WeaponControllerTest, public ::testing::WithParamInterface<AnimCase> {};

// The text is compared exactly, including case: "true" takes the ammo from 10 to 9, while "True"
// and an empty text leave it at 10. The weapon is put away in all four cases.
TEST_P(AnimationEvent, OnlyTrueFiresAndEveryEventPutsTheWeaponAway) {
    const AnimCase& c = GetParam();
    WeaponController& wc = robot(2);
    step();
    if (c.launcher == 0) wc.WeaponStart();
    else wc.Weapon2Start();
    if (c.launcher == 0) wc.Weaponanim(c.text);
    else wc.Weaponanim1(c.text);
    EXPECT_EQ(launchers[size_t(c.launcher)]->ammo(), c.ammoAfter);
    simulate(1.02f);
    EXPECT_FALSE(launchers[size_t(c.launcher)]->object().activeSelf());
    EXPECT_TRUE(gear->firebuttons[0]->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimationEvent,
                         ::testing::Values(AnimCase{"first", "true", 0, 9}, AnimCase{"second", "true", 1, 9},
                                           AnimCase{"capitalised", "True", 0, 10}, AnimCase{"empty", "", 1, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// Holding for 0.5 s at one round per 0.1 s fires five of the ten rounds, and after the release the
// count stays at 5.
TEST_F(WeaponControllerTest, HoldToFireFiresEveryFrameAtTheLaunchersRateAndAPressSoonAfterAReleaseIsHidden) {
    WeaponController& wc = robot(1, false);
    step();
    wc.WStart(true);
    simulate(0.5f); // 0.1 s interval: a round every fifth frame
    EXPECT_EQ(launchers[0]->ammo(), 5);
    wc.WExit(false);
    simulate(0.2f);
    EXPECT_EQ(launchers[0]->ammo(), 5);
    // Pressing again does not cancel the hide started by the release. By 0.52 s after that release
    // the launcher is hidden, although shootchk is true and the button still counts as held.
    wc.WStart(true); // the release's hide is still pending
    simulate(0.32f);
    EXPECT_FALSE(launchers[0]->object().activeSelf());
    EXPECT_TRUE(wc.shootchk);
}

} // namespace
