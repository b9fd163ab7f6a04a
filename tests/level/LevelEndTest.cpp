#include <gtest/gtest.h>

#include <limits>

#include "engine/core/GameTime.h"
#include "engine/core/SettingsStore.h"
#include "level/LevelRules.h"
#include "tests/level/LevelScene.h"
#include "menus/services/ProgressKeys.h"

using namespace engine;

namespace leveltest {
namespace {

/// Level 1 (goal 1100 coins; or the level of levelToPlay) started and briefed, the mission running.
class LevelEnd : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        progress::Cash.set(500);
        progress::selectedlevel.set(levelToPlay());
        start();
        skipIntro();
        callOperation(*flow, "Startmission");
        step();
    }
    bool anyFormShown() const {
        for (int i = 0; i < 7; ++i)
            if (forms[i]->activeSelf() || controls[i]->activeSelf() || cameras[i]->activeSelf()) return true;
        return false;
    }
    int cash() const { return progress::Cash.get(); }
    virtual int levelToPlay() const { return 1; }
};

TEST_F(LevelEnd, ReachingTheGoalPaysTheCoinsDancesAndThenWins) {
    ASSERT_TRUE(gameplaycontrols->activeSelf());
    ASSERT_TRUE(level->currentlevelz->activeSelf());
    for (int i = 0; i < 10; ++i) callOperation(*level, "coinscount", "100");
    EXPECT_EQ(coinstext->text, levelrules::coinText(1000, 1100, false));
    EXPECT_EQ(cash(), 500);

    callOperation(*level, "coinscount", "100"); // exactly the missing amount
    EXPECT_EQ(coinstext->text, levelrules::coinText(1100, 1100, true));
    EXPECT_EQ(cash(), 1600);
    EXPECT_FALSE(gameplaycontrols->activeSelf());

    run(1.9f);
    EXPECT_FALSE(windance->activeSelf());
    run(0.2f);
    EXPECT_TRUE(windance->activeSelf());
    EXPECT_FALSE(anyFormShown());
    EXPECT_EQ(ads->count("interstitial"), 1);

    run(7.8f);
    EXPECT_FALSE(successpanel->activeSelf());
    run(0.2f);
    EXPECT_TRUE(successpanel->activeSelf());
    EXPECT_EQ(cash(), 2600);
    EXPECT_EQ(progress::unlockedlevels.get(), 2);

    // Four seconds later the game stops; the panel's buttons still work.
    run(3.7f);
    EXPECT_EQ(GameTimeScale::get(), 1.0f);
    run(0.4f);
    EXPECT_EQ(GameTimeScale::get(), 0.0f);
    EXPECT_FALSE(failpanel->activeSelf());
}

// Coins that keep coming after the goal (a burst of pickups, enemies still being destroyed)
// count on screen but win the level only once.
TEST_F(LevelEnd, CoinsPastTheGoalPayAndWinOnlyOnce) {
    callOperation(*level, "coinscount", "1000");
    callOperation(*level, "coinscount", "500"); // reaches the goal: 1500 paid
    run(1.0f);
    callOperation(*level, "coinscount", "100");
    run(5.0f);
    callOperation(*level, "coinscount", "500");
    EXPECT_EQ(level->coinsearned, 2100);
    EXPECT_EQ(coinstext->text, levelrules::coinText(2100, 1100, true));
    run(20.0f);
    EXPECT_EQ(ads->count("interstitial"), 1);
    EXPECT_EQ(cash(), 500 + 1500 + 1000);
    EXPECT_EQ(progress::unlockedlevels.get(), 2);
}

// The count saturates like Cash: rewards past the int limit stop there, still a win, and the
// payout saturates too, instead of wrapping into a negative count.
TEST_F(LevelEnd, ACountAtTheIntLimitSaturatesAndStillWins) {
    callOperation(*level, "coinscount", "2147483000");
    callOperation(*level, "coinscount", "2147483000");
    EXPECT_EQ(level->coinsearned, std::numeric_limits<int32_t>::max());
    callOperation(*level, "coinscount", "100");
    EXPECT_EQ(level->coinsearned, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(coinstext->text, levelrules::coinText(std::numeric_limits<int32_t>::max(), 1100, true));
    EXPECT_FALSE(gameplaycontrols->activeSelf()); // won, once
    EXPECT_EQ(cash(), 500 + 2147483000);
}

TEST_F(LevelEnd, APauseHoldsTheDanceAndThePanel) {
    callOperation(*level, "coinscount", "1100");
    run(1.0f);
    callOperation(*flow, "Paused");
    simulate(30.0f); // real time passes, game time does not
    EXPECT_FALSE(windance->activeSelf());
    EXPECT_TRUE(pausedpanel->activeSelf());
    callOperation(*flow, "Resume");
    EXPECT_EQ(GameTimeScale::get(), 1.0f);
    EXPECT_FALSE(pausedpanel->activeSelf());
    run(1.1f);
    EXPECT_TRUE(windance->activeSelf());
    run(7.0f);
    callOperation(*flow, "Paused");
    simulate(30.0f);
    EXPECT_FALSE(successpanel->activeSelf());
    callOperation(*flow, "Resume");
    run(1.1f);
    EXPECT_TRUE(successpanel->activeSelf());
}

TEST_F(LevelEnd, FailureOpensTheFailPanelOnceAndFreezesLater) {
    callOperation(*level, "failcall");
    EXPECT_EQ(ads->count("interstitial"), 1);
    EXPECT_FALSE(failpanel->activeSelf()); // the panel follows in the next frame
    step();
    EXPECT_TRUE(failpanel->activeSelf());
    callOperation(*level, "failcall"); // the timer and a death in the same moment
    run(3.9f);
    EXPECT_EQ(ads->count("interstitial"), 1);
    EXPECT_EQ(GameTimeScale::get(), 1.0f);
    run(0.2f);
    EXPECT_EQ(GameTimeScale::get(), 0.0f);
    EXPECT_EQ(cash(), 500);
}

// One level ends one way: the time running out during the dance does not also open the
// failure panel, and coins collected after a failure do not turn it into a win.
TEST_F(LevelEnd, TheFirstEndingDecidesTheLevel) {
    callOperation(*level, "coinscount", "1100");
    run(3.0f);
    callOperation(*level, "failcall");
    run(10.0f);
    EXPECT_TRUE(successpanel->activeSelf());
    EXPECT_FALSE(failpanel->activeSelf());
}

TEST_F(LevelEnd, CoinsAfterAFailureDoNotWin) {
    callOperation(*level, "failcall");
    callOperation(*level, "coinscount", "5000");
    run(12.0f);
    EXPECT_TRUE(failpanel->activeSelf());
    EXPECT_FALSE(successpanel->activeSelf());
    EXPECT_FALSE(windance->activeSelf());
    EXPECT_EQ(cash(), 500);
}


/// Level 2 of the fixture: won by destroying its 3 targets.
class TargetLevelEnd : public LevelEnd {
protected:
    int levelToPlay() const override { return 2; }
};

TEST_F(TargetLevelEnd, TheCounterShowsTheTargetsLeftAndTheLastOneWinsOnceWithTheCoins) {
    EXPECT_EQ(coinstext->text, levelrules::targetText(3, 3));
    callOperation(*level, "coinscount", "5000"); // far past level 2's coin goal of 1200
    EXPECT_EQ(coinstext->text, levelrules::targetText(3, 3)) << "coins do not end a target level";
    callOperation(*level, "countfunt");
    callOperation(*level, "countfunt");
    EXPECT_EQ(coinstext->text, levelrules::targetText(1, 3));
    run(5.0f);
    EXPECT_FALSE(successpanel->activeSelf());

    callOperation(*level, "countfunt");
    EXPECT_EQ(coinstext->text, levelrules::targetText(0, 3));
    EXPECT_FALSE(gameplaycontrols->activeSelf());
    EXPECT_EQ(cash(), 500 + 5000) << "the coins collected are paid with the win";
    callOperation(*level, "countfunt"); // a wreck still burning when the level is won
    EXPECT_EQ(coinstext->text, levelrules::targetText(0, 3));
    run(1.9f);
    EXPECT_FALSE(successpanel->activeSelf());
    run(0.2f);
    EXPECT_TRUE(successpanel->activeSelf());
    EXPECT_FALSE(windance->activeSelf()) << "a target level ends without the dance";
    EXPECT_EQ(ads->count("interstitial"), 0);
    EXPECT_EQ(cash(), 500 + 5000 + 1000);
}

TEST_F(LevelEnd, ACoinLevelCountsNoTargets) {
    for (int i = 0; i < 5; ++i) callOperation(*level, "countfunt");
    run(5.0f);
    EXPECT_FALSE(successpanel->activeSelf());
    EXPECT_TRUE(gameplaycontrols->activeSelf());
    EXPECT_EQ(coinstext->text, levelrules::coinText(0, 1100, false));
}

} // namespace
} // namespace leveltest
