/*
 * Runs the HUD in a race built by RaceFixture and checks its clock, panels, lamps and sounds. The
 * tests call the button handlers directly and then advance simulated time, so the expected clock
 * can be worked out from the 65 seconds it starts with. The countdown text is also tested alone,
 * without a race. A parameterised test ends the race in three ways and checks that clock, lamps
 * and doll then stay as they were.
 */
#include "engine/physics/Contact.h"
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

TEST_P(Countdown, ShowsWholeSecondsTruncatedTowardZero) {
    EXPECT_EQ(UiManager::countdownText(GetParam().t), GetParam().shown) << "t = " << GetParam().t;
}

// The rows tell truncation from its neighbours: 64.98 would round to 65, and -0.5 would floor to
// -1. Values between -1 and 0 must also show no minus sign.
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
    EXPECT_EQ(hud->timershow->text, "64") << "the first frame already shows 65 minus a step";
    simulate(10.0f);
    // 65 less the first step and 10 s is just under 55, cut to 54.
    EXPECT_EQ(hud->timershow->text, "54");
}

// However the race ends, the clock and the doll's lamps stop where they were: behind the win
// or lose panel nothing counts on into negative numbers or keeps cycling.
enum class RaceEnd { Finish, CaughtInRed, TimeUp };

// HudTest is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class HudRaceEnd : public HudTest, public ::testing::WithParamInterface<RaceEnd> {};

TEST_P(HudRaceEnd, TheClockAndTheLampsStopAtTheEnd) {
    makeRace(2.0f);
    hud->btnstart();
    simulate(1.0f);
    switch (GetParam()) {
    case RaceEnd::Finish: {
        auto& line = world->createObject("Finish");
        line.setTag("win");
        Contact c;
        c.otherObject = &line;
        runner->onContact(c);
        ASSERT_TRUE(runner->win);
        break;
    }
    // The stick is pushed only once animcor is set. One step is enough to be caught, and letting
    // go afterwards must not undo it.
    case RaceEnd::CaughtInRed:
        while (!doll->animcor) step();
        holdStick(0, 1);
        step();
        holdStick(0, 0);
        ASSERT_TRUE(runner->die);
        break;
    case RaceEnd::TimeUp:
        // 0.5 s with 0.3 s left would reach -0.2 if the clock were not held at zero.
        hud->t = 0.3f;
        simulate(0.5f);
        ASSERT_TRUE(runner->die);
        EXPECT_FLOAT_EQ(hud->t, 0.0f) << "the clock stops at zero";
        break;
    }
    // One more step before the values are noted, so a change in the frame right after the end does
    // not count as running on.
    step();
    const float left = hud->t;
    const std::string shown = hud->timershow->text;
    const bool green = hud->green->activeSelf(), red = hud->red->activeSelf();
    const float heading = doll->heading();
    // 70 s outlasts the whole 65 s countdown.
    for (int second = 0; second < 70; ++second) {
        simulate(1.0f);
        ASSERT_FLOAT_EQ(hud->t, left) << "the clock ran on " << second + 1 << " s after the end";
        ASSERT_EQ(hud->timershow->text, shown);
        ASSERT_EQ(hud->green->activeSelf(), green) << "the lamps cycled " << second + 1 << " s after the end";
        ASSERT_EQ(hud->red->activeSelf(), red);
        ASSERT_FLOAT_EQ(doll->heading(), heading) << "the doll turned after the end";
    }
    EXPECT_GE(left, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Ends, HudRaceEnd, ::testing::Values(RaceEnd::Finish, RaceEnd::CaughtInRed, RaceEnd::TimeUp),
                         [](const auto& info) {
                             // gtest accepts only letters, digits and underscores in these names,
                             // and they must be unique.
                             switch (info.param) {
                             case RaceEnd::Finish: return std::string("finish");
                             case RaceEnd::CaughtInRed: return std::string("caught_in_red");
                             default: return std::string("time_up");
                             }
                         });

TEST_F(HudTest, RetryStopsTheSongAndTheSearchBeforeReloading) {
    makeRace();
    // Both are started first; otherwise the checks could pass without btn_retry stopping anything.
    sounds->sPlay("enem", 1.4f);
    sounds->Play("search");
    hud->btn_retry();
    EXPECT_FALSE(player("enem").isPlaying());
    EXPECT_FALSE(player("search").isPlaying());
}

TEST_F(HudTest, HomeOpensTheMenuOnItsFrontPanel) {
    makeRace();
    // Set to true first, so that the false below can only come from btnhome.
    MainMenu::gameplayback = true;
    hud->btnhome();
    EXPECT_FALSE(MainMenu::gameplayback);
}

TEST_F(HudTest, ASecondHudLeavesTheInstanceOnTheFirst) {
    makeRace();
    EXPECT_EQ(UiManager::instance.get(), hud);
    auto o = world->createDetached("Hud 2");
    auto& second = o->addComponent<UiManager>();
    world->attach(std::move(o));
    EXPECT_NE(&second, hud);
    EXPECT_EQ(UiManager::instance.get(), hud);
}

} // namespace
