/*
 * Covers the race HUD: the countdown text, the start, retry and home buttons, and which HUD is the
 * shared instance. Most tests build the whole race, press a button by calling its handler and look
 * at panels, sounds and flags. Time only runs down after `btnstart`, one step at a time, and the
 * text follows it.
 */
#include "menus/MainMenu.h"
#include "tests/minigame/RaceFixture.h"

using namespace engine;
using minigametest::RaceFixture;

namespace {

class HudTest : public RaceFixture {};

struct CountdownCase {
    float t;
    const char* shown;
};

class Countdown : public ::testing::TestWithParam<CountdownCase> {};

// Truncation differs from flooring below zero: -0.5 shows "0", where floor would give "-1". It
// must not come out as "-0" either.
TEST_P(Countdown, ShowsWholeSecondsTruncatedTowardZero) {
    EXPECT_EQ(UiManager::countdownText(GetParam().t), GetParam().shown) << "t = " << GetParam().t;
}

INSTANTIATE_TEST_SUITE_P(Times, Countdown,
                         ::testing::Values(CountdownCase{64.98f, "64"}, CountdownCase{10.0f, "10"},
                                           CountdownCase{0.99f, "0"}, CountdownCase{0.0f, "0"},
                                           CountdownCase{-0.5f, "0"}, CountdownCase{-0.999f, "0"},
                                           CountdownCase{-1.0f, "-1"}, CountdownCase{-1.5f, "-1"},
                                           CountdownCase{-2.0f, "-2"}));

TEST_F(HudTest, OpensWaitingWithTheStartMusic) {
    makeRace();
    EXPECT_TRUE(player("start").isPlaying());
    simulate(3.0f);
    EXPECT_FLOAT_EQ(hud->t, 65.0f) << "no countdown before the start button";
    EXPECT_TRUE(hud->timershow->text.empty());
    EXPECT_FALSE(runner->GmRun);
}

TEST_F(HudTest, StartButtonStartsTheRaceAndTheCountdown) {
    makeRace();
    hud->btnstart();
    EXPECT_FALSE(player("start").isPlaying());
    EXPECT_TRUE(player("click").isPlaying());
    EXPECT_TRUE(runner->GmRun);
    EXPECT_FALSE(hud->startpanel->activeSelf());
    EXPECT_TRUE(hud->gameplaypanel->activeSelf());
    EXPECT_TRUE(hud->startcount);
    step();
    // 65 - 0.02 = 64.98, which truncates to 64. Ten more seconds leave 54.98.
    EXPECT_EQ(hud->timershow->text, "64") << "the first frame already shows 65 minus a step";
    simulate(10.0f);
    EXPECT_EQ(hud->timershow->text, "54");
}

TEST_F(HudTest, TheCountdownGoesOnBelowZero) {
    makeRace(100.0f, false);
    hud->btnstart();
    // Set after the start to skip the wait: one second later `t` is -0.5 and shows "0", two
    // seconds later it is -1.5 and shows "-1".
    hud->t = 0.5f;
    simulate(1.0f);
    EXPECT_NEAR(hud->t, -0.5f, 1e-3f);
    EXPECT_EQ(hud->timershow->text, "0");
    simulate(1.0f);
    EXPECT_EQ(hud->timershow->text, "-1");
}

TEST_F(HudTest, RetryStopsTheSongAndTheSearchBeforeReloading) {
    makeRace();
    // The race has not started, so both sounds are started by hand to give the button something to
    // stop.
    sounds->sPlay("enem", 1.4f);
    sounds->Play("search");
    hud->btn_retry();
    EXPECT_FALSE(player("enem").isPlaying());
    EXPECT_FALSE(player("search").isPlaying());
}

TEST_F(HudTest, HomeOpensTheMenuOnItsFrontPanel) {
    makeRace();
    // Set to true first, so that false afterwards can only be the button's doing.
    MainMenu::gameplayback = true;
    hud->btnhome();
    EXPECT_FALSE(MainMenu::gameplayback);
}

TEST_F(HudTest, ASecondHudLeavesTheInstanceOnTheFirst) {
    makeRace();
    EXPECT_EQ(UiManager::instance.get(), hud);
    auto o = world->createDetached("Hud 2");
    auto& second = o->addComponent<UiManager>();
    // The second HUD joins the world while the first is alive, and must not take over the
    // instance.
    world->attach(std::move(o));
    EXPECT_NE(&second, hud);
    EXPECT_EQ(UiManager::instance.get(), hud);
}

} // namespace
