#include <gtest/gtest.h>

#include <set>

#include "engine/core/SettingsStore.h"
#include "level/LevelRules.h"
#include "menus/services/ProgressKeys.h"

using engine::SettingsStore;

namespace {

// The starting-form table has one definition, in the level code; what holds for every
// level is checked here: each of 1..40 starts in one of the five forms a level hands out
// (the toy and the rickshaw are only reached by transforming), each of those five opens some
// level, and no other number is a level.
TEST(StartSlot, EveryLevelStartsInOneOfTheFiveStartingForms) {
    const std::set<int> starting = {levelrules::Robot, levelrules::Animal, levelrules::Car, levelrules::FlyingCar,
                                    levelrules::Tank};
    std::set<int> used;
    for (int l = 1; l <= levelrules::kLevelCount; ++l) {
        EXPECT_TRUE(starting.count(levelrules::startSlot(l))) << "level " << l;
        used.insert(levelrules::startSlot(l));
    }
    EXPECT_EQ(used, starting);
    for (int bad : {0, -1, 41, 1000}) EXPECT_EQ(levelrules::startSlot(bad), -1) << bad;
}

// Ten levels a place, in the seasons' order; numbers outside 1..40 play the nearest level's.
TEST(PlaceIndex, TenLevelsEachInTheSeasonsOrder) {
    const char* expected = "0000000000111111111122222222223333333333";
    for (int l = 1; l <= levelrules::kLevelCount; ++l)
        EXPECT_EQ(levelrules::placeIndex(l), expected[l - 1] - '0') << "level " << l;
    EXPECT_EQ(levelrules::placeIndex(0), 0);
    EXPECT_EQ(levelrules::placeIndex(41), 3);
}

TEST(CoinText, GreenAndSmallerUntilTheGoalThenYellow) {
    EXPECT_EQ(levelrules::coinText(300, 2000, false),
              "<size=18><color=#00FF0D>300</color></size><size=20><color=#F2FF00>/2000</color></size>");
    EXPECT_EQ(levelrules::coinText(2100, 2000, true),
              "<size=18><color=#F2FF00>2100</color></size><size=20><color=#F2FF00>/2000</color></size>");
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { SettingsStore::reset(); }
    void TearDown() override { SettingsStore::reset(); }
};

struct WinCase {
    int selected, unlocked, cash;
    int unlockedAfter, cashAfter;
};

class WinRewards : public StoreTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinRewards, UnlockOnlyFromTheHighestLevelThenPayThousand) {
    const WinCase c = GetParam();
    progress::selectedlevel.set(c.selected);
    progress::unlockedlevels.set(c.unlocked);
    progress::Cash.set(c.cash);
    levelrules::applyWinRewards();
    EXPECT_EQ(progress::unlockedlevels.get(), c.unlockedAfter);
    EXPECT_EQ(progress::Cash.get(), c.cashAfter);
    EXPECT_EQ(progress::selectedlevel.get(), c.selected);
}

INSTANTIATE_TEST_SUITE_P(Levels, WinRewards,
                         ::testing::Values(WinCase{1, 1, 0, 2, 1000},      // first win
                                           WinCase{12, 12, 250, 13, 1250}, // highest level
                                           WinCase{5, 9, 0, 9, 1000},      // replay pays, unlocks nothing
                                           WinCase{39, 39, 0, 40, 1000},   // unlocks the last level
                                           WinCase{40, 40, 7, 40, 1007},   // nothing beyond 40
                                           WinCase{3, 9, 2147483000, 9, 2147483647})); // cash saturates

TEST_F(StoreTest, NextLevelStopsAtForty) {
    const std::pair<int, int> cases[] = {{1, 2}, {39, 40}, {40, 40}, {0, 2}, {77, 40}};
    for (auto [from, to] : cases) {
        progress::selectedlevel.set(from);
        levelrules::advanceSelectedLevel();
        EXPECT_EQ(progress::selectedlevel.get(), to) << "from " << from;
    }
}

TEST_F(StoreTest, SelectedLevelIsKeptWithinTheLevels) {
    const std::pair<int, int> cases[] = {{1, 1}, {40, 40}, {17, 17}, {0, 1}, {-3, 1}, {41, 40}, {100000, 40}};
    for (auto [stored, played] : cases) {
        progress::selectedlevel.set(stored);
        EXPECT_EQ(levelrules::selectedLevel(), played) << "stored " << stored;
    }
    SettingsStore::deleteKey(progress::selectedlevel.name);
    EXPECT_EQ(levelrules::selectedLevel(), 1); // a fresh store
}

} // namespace
