/*
 * Checks how the level panel turns the stored progress into open seasons, unlocked levels and one
 * highlighted choice. Opening the panel does this work, so each test that needs a certain progress
 * writes "unlockedlevels" between makeLevelPanel() and setActive(true). Level numbers start at 1
 * in the store and in selected_level(), while the button and season arrays start at 0.
 */
#include "engine/core/GameTime.h"
#include "tests/menus/MenuFixture.h"

using namespace engine;

namespace menustest {
namespace {

// The expected value is the stored one brought into 1 to 40: -5 becomes 1 and 45 becomes 40.
// Further seasons open at levels 11, 21 and 31.
struct UnlockCase {
    int stored;          ///< "unlockedlevels" before the panel opens; -99 for a missing key
    int expected;        ///< what the panel leaves in the store
    int openSeasons;     ///< seasons 0..openSeasons-1 open
};

// The TEST_F cases below share this fixture but have no parameter, so GetParam() must not be
// called in them.
class LevelListOpens : public MenuFixture, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(LevelListOpens, RepairsTheStoreOpensSeasonsAndPreselectsTheHighestLevel) {
    const UnlockCase c = GetParam();
    auto& ls = makeLevelPanel();
    if (c.stored != -99) SettingsStore::setInt("unlockedlevels", c.stored);
    // Time is stopped first, so the check after opening proves that the panel itself sets the
    // scale back to 1.
    GameTimeScale::set(0);
    panel->setActive(true);

    EXPECT_EQ(GameTimeScale::get(), 1.0f);
    EXPECT_EQ(SettingsStore::getInt("unlockedlevels"), c.expected);
    EXPECT_EQ(SettingsStore::getInt("selectedlevel"), c.expected);
    EXPECT_EQ(ls.selectedlevel, c.expected);
    for (int k = 0; k < 4; ++k) {
        const bool open = k < c.openSeasons;
        EXPECT_EQ(interactable(*ls.modes[k]), open) << "season " << k;
        EXPECT_EQ(locked(*ls.modes[k]), !open) << "season " << k;
        EXPECT_EQ(pulsing(*ls.modes[k]), open) << "season " << k;
    }
    for (int i = 0; i < 40; ++i) {
        // The preselected level and the one after it match neither branch. With 10 stored, levels
        // 1 to 9 must be open and 12 to 40 locked; the lock of level 10 is checked after the loop.
        const int level = i + 1;
        if (level < c.expected) {
            EXPECT_TRUE(interactable(*ls.levels[i])) << level;
            EXPECT_FALSE(locked(*ls.levels[i])) << level;
        } else if (level > c.expected + 1) {
            EXPECT_FALSE(interactable(*ls.levels[i])) << level;
            EXPECT_TRUE(locked(*ls.levels[i])) << level;
        }
        // Exactly the preselected level pulses; the milestone pulses are switched off again.
        EXPECT_EQ(pulsing(*ls.levels[i]), level == c.expected) << level;
    }
    EXPECT_FALSE(locked(*ls.levels[c.expected - 1]));
    EXPECT_EQ(ls.highlighted(), c.expected - 1);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, LevelListOpens,
                         ::testing::Values(UnlockCase{-99, 1, 1},  // first run
                                           UnlockCase{-5, 1, 1},   // damaged
                                           UnlockCase{10, 10, 1},  // season 2 still locked
                                           UnlockCase{11, 11, 2},  // its first level opens it
                                           UnlockCase{21, 21, 3},
                                           UnlockCase{31, 31, 4},  // all four
                                           UnlockCase{40, 40, 4},
                                           UnlockCase{45, 40, 4})); // more than there are buttons

TEST_F(LevelListOpens, MilestoneLevelsLoseTheirLockOnceReached) {
    auto& ls = makeLevelPanel();
    SettingsStore::setInt("unlockedlevels", 25);
    panel->setActive(true);
    // Level 20 is below the reference level anyway; level 30 is not reached yet.
    EXPECT_FALSE(locked(*ls.levels[19]));
    EXPECT_TRUE(locked(*ls.levels[29]));
}

TEST_F(LevelListOpens, ChoosingALevelMovesTheHighlightAndWritesTheChoiceButKeepsTheLocks) {
    auto& ls = makeLevelPanel();
    SettingsStore::setInt("unlockedlevels", 20);
    panel->setActive(true);
    // Level 3 is the button at index 2. Level 20 must stay open and level 26 locked, which would
    // fail if the locks were worked out again from the choice instead of from the stored progress.
    ls.selected_level(3);
    EXPECT_EQ(SettingsStore::getInt("selectedlevel"), 3);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(pulsing(*ls.levels[i]), i == 2) << i + 1;
    EXPECT_TRUE(interactable(*ls.levels[19]));
    EXPECT_TRUE(locked(*ls.levels[25]));
}

TEST_F(LevelListOpens, ASeasonButtonOpensItsPageOfTheGrid) {
    auto& ls = makeLevelPanel();
    SettingsStore::setInt("unlockedlevels", 15);
    panel->setActive(true);
    // Season 1 is the second one, open because 15 is past its threshold of 11. Turning to its page
    // leaves the preselected level 15 as it was.
    ls.showseason(1);
    EXPECT_FALSE(ls.seasonselection->activeSelf());
    EXPECT_TRUE(ls.lvlselection->activeSelf());
    for (int k = 0; k < 4; ++k) EXPECT_EQ(ls.seasonpages[k]->activeSelf(), k == 1) << k;
    EXPECT_EQ(SettingsStore::getInt("selectedlevel"), 15);
}

TEST_F(LevelListOpens, ClosingThePanelHidesBothSubPanels) {
    auto& ls = makeLevelPanel();
    panel->setActive(true);
    panel->setActive(false);
    // These are the sub-panels' own flags, so hiding the parent alone would not be enough to clear
    // them.
    EXPECT_FALSE(ls.seasonselection->activeSelf());
    EXPECT_FALSE(ls.lvlselection->activeSelf());
}

} // namespace
} // namespace menustest
