#include <gtest/gtest.h>

#include "combat/DamageManager.h"
#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/device/Device.h"
#include "engine/kits/locomotion/CharacterLocomotion.h"
#include "engine/kits/minimap/MinimapController.h"
#include "engine/ui/CanvasGroup.h"
#include "level/LevelRules.h"
#include "tests/level/LevelScene.h"
#include "menus/services/ProgressKeys.h"
#include "menus/services/QualitySetting.h"

using namespace engine;

namespace leveltest {
namespace {


// Does not call start() in its setup, so each test can still prepare the store or the device.
class LevelStart : public LevelFixture {
protected:
    // One active form, control panel or camera is enough for true. It reads each object's own
    // flag, so a part left switched on is found even under a hidden parent.
    bool anyFormShown() const {
        for (int i = 0; i < 7; ++i)
            if (forms[i]->activeSelf() || controls[i]->activeSelf() || cameras[i]->activeSelf()) return true;
        return false;
    }
};

TEST_F(LevelStart, FirstFrameResetsTheLevelAndHidesEveryForm) {
    progress::selectedlevel.set(7);
    progress::Gun.set(2);
    DamageManager::playerHP = 12; // left over from an earlier level
    start();

    EXPECT_EQ(level->selectedlevel, 7);
    EXPECT_EQ(level->coinsearned, 0);
    EXPECT_EQ(DamageManager::playerHP, 3000);
    EXPECT_EQ(level->remaintargets, 0); // level 7 is won by coins
    EXPECT_EQ(coinstext->text, levelrules::coinText(0, 1700, false));
    EXPECT_FALSE(anyFormShown());
    EXPECT_TRUE(story->activeSelf());
    EXPECT_TRUE(Device::sleepDisabled());
    EXPECT_EQ(ads->count("initialize"), 1);

    // This level's content is copied, and stays hidden until the mission starts.
    ASSERT_TRUE(level->currentlevelz);
    EXPECT_EQ(level->currentlevelz->name(), "Level7");
    EXPECT_FALSE(level->currentlevelz->activeSelf());
    ASSERT_TRUE(level->enemycoins);
    EXPECT_EQ(level->enemycoins->name(), "CoinBurst");
    EXPECT_EQ(levelmanager::instance.get(), level);

    // The shop item in use dresses the animal form, whatever the animal.
    EXPECT_FALSE(animals[0]->activeSelf());
    EXPECT_TRUE(animals[2]->activeSelf());
    EXPECT_TRUE(level->Animalfortrans[2]->activeSelf());
    auto* anim = forms[1]->component<AnimationController>();
    EXPECT_EQ(anim->avatar, level->animalavatars[2]);
    EXPECT_EQ(anim->controller, level->animalanims[2]);
    auto* walk = forms[1]->component<CharacterLocomotion>();
    EXPECT_FLOAT_EQ(walk->moveSpeedMultiplier, 0.2f);
    EXPECT_FLOAT_EQ(walk->animSpeedMultiplier, 4.5f);

    // Nothing is under control during the intro.
    run(30);
    EXPECT_FALSE(anyFormShown());
    EXPECT_FALSE(missionpanel->activeSelf());
}

struct PlaceCase {
    int level;
    int systemMB, graphicsMB;
    const char* place; ///< the copy the level manager makes
    int quality = 0;   ///< the player's QUALITY: 0 the device's, 1 low, 2 high
};
class SeasonPlace : public LevelStart, public ::testing::WithParamInterface<PlaceCase> {};

// The seasons' edges on both device tiers, the memory rule's own edges, and the player's
// QUALITY over the device's either way.
TEST_P(SeasonPlace, EachSeasonPlaysInItsPlaceInTheVariantTheDeviceAffords) {
    EngineOptions options;
    options.headless = true;
    options.deviceMemoryMB = GetParam().systemMB;
    options.graphicsMemoryMB = GetParam().graphicsMB;
    Device::configure(options);
    progress::selectedlevel.set(GetParam().level);
    if (GetParam().quality) SettingsStore::setInt(qualitysetting::kKey, GetParam().quality);
    start();
    ASSERT_TRUE(level->place);
    EXPECT_EQ(level->place->name(), GetParam().place);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, SeasonPlace,
    ::testing::Values(PlaceCase{1, 8192, 2048, "downtown_full"}, PlaceCase{10, 8192, 2048, "downtown_full"},
                      PlaceCase{11, 8192, 2048, "harbour_full"}, PlaceCase{20, 8192, 2048, "harbour_full"},
                      PlaceCase{21, 8192, 2048, "skyline_full"}, PlaceCase{30, 8192, 2048, "skyline_full"},
                      PlaceCase{31, 8192, 2048, "wildlands_full"}, PlaceCase{40, 8192, 2048, "wildlands_full"},
                      PlaceCase{1, 1024, 256, "downtown_light"}, PlaceCase{10, 1024, 256, "downtown_light"},
                      PlaceCase{11, 1024, 256, "harbour_light"}, PlaceCase{20, 1024, 256, "harbour_light"},
                      PlaceCase{21, 1024, 256, "skyline_light"}, PlaceCase{30, 1024, 256, "skyline_light"},
                      PlaceCase{31, 1024, 256, "wildlands_light"}, PlaceCase{40, 1024, 256, "wildlands_light"},
                      PlaceCase{5, 2048, 512, "downtown_light"}, PlaceCase{5, 2048, 513, "downtown_full"},
                      PlaceCase{15, 2047, 4096, "harbour_light"}, PlaceCase{99, 8192, 2048, "wildlands_full"},
                      PlaceCase{6, 8192, 2048, "downtown_light", 1}, PlaceCase{7, 1024, 256, "downtown_full", 2}),
    [](const ::testing::TestParamInfo<PlaceCase>& i) {
        return "Level" + std::to_string(i.param.level) + "_" + i.param.place;
    });

TEST_F(LevelStart, IntroPlaysItsSoundAtThreeSecondsAndHandsOverAtFortyThree) {
    start();
    auto* storyVoice = story->component<AudioPlayer>();
    run(2.9f);
    EXPECT_FALSE(storyVoice->enabled());
    run(0.2f);
    EXPECT_TRUE(storyVoice->enabled());

    run(39.8f); // t = 42.9
    EXPECT_TRUE(story->activeSelf());
    EXPECT_FALSE(missionpanel->activeSelf());
    run(0.2f);
    EXPECT_FALSE(story->activeSelf());
    EXPECT_TRUE(missionpanel->activeSelf());
    EXPECT_FLOAT_EQ(mapcanvas->component<CanvasGroup>()->alpha, 1.0f);

    // Level 1 starts as the tank, at its marker, and the minimap follows it.
    EXPECT_EQ(level->currentplayer.get(), forms[levelrules::Tank]);
    EXPECT_TRUE(forms[levelrules::Tank]->activeSelf());
    EXPECT_FALSE(controls[levelrules::Tank]->activeSelf()) << "no buttons under the mission panel";
    EXPECT_TRUE(cameras[levelrules::Tank]->activeSelf());
    EXPECT_EQ(forms[levelrules::Tank]->position(), markers[0]->position());
    EXPECT_EQ(minimap->component<MinimapController>()->tracked(), forms[levelrules::Tank]);
    EXPECT_EQ(logCount("currentplayer :tankpos :Start1"), 1);
    // START: the tank's own buttons come up with the HUD.
    flow->Startmission();
    EXPECT_TRUE(controls[levelrules::Tank]->activeSelf());
    EXPECT_FALSE(missionpanel->activeSelf());
}

TEST_F(LevelStart, SkippingTheIntroStartsTheLevelOnce) {
    start();
    run(10);
    skipIntro();
    EXPECT_FALSE(story->activeSelf());
    EXPECT_TRUE(missionpanel->activeSelf());
    EXPECT_TRUE(forms[levelrules::Tank]->activeSelf());

    // The player walks off; the timed hand-over at 43 s must not put the form back.
    forms[levelrules::Tank]->setPosition(Vec3(50, 0, 50));
    skipIntro(); // a second press of the skip button
    // Ten seconds had passed before the skip, so this reaches 50 s and goes past the timed
    // hand-over at 43 s.
    run(40);
    // Only the common start of the log line is matched, so a second hand-over would be counted
    // whichever form it chose.
    EXPECT_EQ(logCount("currentplayer :"), 1);
    EXPECT_EQ(forms[levelrules::Tank]->position(), Vec3(50, 0, 50));
}

// The slot is the expected index into the fixture's forms for the level that is really played.
struct StoredLevel {
    int stored, played, slot;
};
class StoredLevelNumber : public LevelStart, public ::testing::WithParamInterface<StoredLevel> {};

// A hand-edited or damaged store must still give the player a form to control.
TEST_P(StoredLevelNumber, PlaysTheNearestLevelAndRepairsTheStore) {
    progress::selectedlevel.set(GetParam().stored);
    start();
    skipIntro();
    EXPECT_EQ(level->selectedlevel, GetParam().played);
    // The corrected number must also be written back, so that later readers of the store see the
    // level being played.
    EXPECT_EQ(progress::selectedlevel.get(), GetParam().played);
    EXPECT_EQ(level->currentplayer.get(), forms[GetParam().slot]);
    EXPECT_TRUE(forms[GetParam().slot]->activeSelf());
}

class StoredAnimal : public LevelStart, public ::testing::WithParamInterface<int> {};

// Started directly, without the menu that repairs it: the level still has an animal.
TEST_P(StoredAnimal, AGunThatNamesNoAnimalPlaysTheFirstWithOneLine) {
    progress::Gun.set(GetParam());
    start();
    // Both the level's own copy and the stored value must fall back to 0; correcting just one
    // would leave them disagreeing.
    EXPECT_EQ(level->selectedgun, 0);
    EXPECT_EQ(progress::Gun.get(), 0);
    EXPECT_TRUE(animals[0]->activeSelf());
    EXPECT_EQ(forms[1]->component<AnimationController>()->avatar, level->animalavatars[0]);
    int lines = 0;
    for (const auto& line : Log::lines()) lines += line.find("is not an animal") != std::string::npos;
    // Exactly one line is wanted: none would hide the repair, and more would mean that it is
    // reported repeatedly.
    EXPECT_EQ(lines, 1);
}

// With three animals the valid values are 0 to 2, so -1 and 3 are the nearest wrong ones on each
// side.
INSTANTIATE_TEST_SUITE_P(Store, StoredAnimal, ::testing::Values(-1, 3, 1000));

// Levels 40 and 37 are valid and stay as stored. Values below the range play level 1, so 0 and -5
// both start as the tank, and 41 plays level 40.
INSTANTIATE_TEST_SUITE_P(Store, StoredLevelNumber,
                         ::testing::Values(StoredLevel{40, 40, levelrules::FlyingCar},
                                           StoredLevel{37, 37, levelrules::Robot},
                                           StoredLevel{0, 1, levelrules::Tank},
                                           StoredLevel{-5, 1, levelrules::Tank},
                                           StoredLevel{41, 40, levelrules::FlyingCar}));

} // namespace
} // namespace leveltest
