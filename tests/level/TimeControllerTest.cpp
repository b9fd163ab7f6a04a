/*
 * Checks the level clock in two parts: how a number of seconds is written, and how the running
 * clock counts, pauses and fails the level. Countdown brings up level 3 with the intro skipped,
 * and nothing counts until "Startmission" is called on the flow. The tests then step single frames
 * of 0.02 s, often after writing timeToCompleteLevel directly to get close to a boundary.
 */
#include <gtest/gtest.h>

#include "engine/core/SettingsStore.h"
#include "tests/level/LevelScene.h"
#include "menus/services/ProgressKeys.h"

using namespace engine;

namespace leveltest {
namespace {

struct Shown {
    float secondsLeft;
    const char* text;
};
class TimeDisplay : public ::testing::TestWithParam<Shown> {};

TEST_P(TimeDisplay, MinutesAndSecondsThenRedSeconds) {
    EXPECT_EQ(TimeController::displayText(GetParam().secondsLeft), GetParam().text);
}

// Fractions are cut off, not rounded: 119.99 gives 01:59. At 60.0 the minutes form still holds,
// and 59.9 is already red. The zero goes in front of the minutes even when they have two digits,
// so 600 gives 010:00.
INSTANTIATE_TEST_SUITE_P(Times, TimeDisplay,
                         ::testing::Values(Shown{125.0f, "02:05"}, Shown{65.7f, "01:05"}, Shown{60.0f, "01:00"},
                                           Shown{119.99f, "01:59"}, Shown{600.0f, "010:00"},
                                           Shown{59.9f, "<color=#ff0000>59</color>"},
                                           Shown{10.0f, "<color=#ff0000>10</color>"},
                                           Shown{9.5f, "<color=#ff0000>09</color>"},
                                           Shown{0.4f, "<color=#ff0000>00</color>"}));

/// Level 3 (limit 103 s) briefed; the clock waits for the start.
class Countdown : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        progress::selectedlevel.set(3);
        start();
        skipIntro();
    }
    AudioPlayer& warning() { return *timerSound->component<AudioPlayer>(); }
};

TEST_F(Countdown, RunsFromTheStartTurnsRedInTheLastMinuteAndFailsOnce) {
    run(5.0f);
    EXPECT_FALSE(TimeController::starttimer);
    callOperation(*flow, "Startmission");
    EXPECT_TRUE(TimeController::starttimer);
    step(); // the clock's first frame reads the limit and counts
    EXPECT_EQ(timeText->text, "01:43");
    EXPECT_NEAR(clock->timeToCompleteLevel, 103.0f - 0.02f, 1e-4f);

    // The text shows the time before the frame's 0.02 s come off: 60.00 prints 01:00 and leaves
    // 59.98, which the next step prints as a red 59, with the warning sound switched on.
    clock->timeToCompleteLevel = 60.0f;
    step();
    EXPECT_EQ(timeText->text, "01:00");
    EXPECT_FALSE(warning().enabled());
    step();
    EXPECT_EQ(timeText->text, "<color=#ff0000>59</color>");
    EXPECT_TRUE(warning().enabled());

    // The frame that passes zero fails the level once and shows the seconds it began with.
    clock->timeToCompleteLevel = 1.01f;
    // Fifty frames take 1.00 s off 1.01 and leave about 0.01 s, so the timer still runs; the next
    // frame passes zero.
    step(50);
    EXPECT_TRUE(TimeController::starttimer);
    EXPECT_EQ(timeText->text, "<color=#ff0000>00</color>");
    step();
    EXPECT_FALSE(TimeController::starttimer);
    EXPECT_EQ(ads->count("interstitial"), 1);
    EXPECT_FALSE(failpanel->activeSelf());
    // The ad is counted in the frame that stops the timer, the panel opens one frame later.
    step();
    EXPECT_TRUE(failpanel->activeSelf());
    const float left = clock->timeToCompleteLevel;
    run(3.0f);
    EXPECT_FLOAT_EQ(clock->timeToCompleteLevel, left);
    EXPECT_EQ(ads->count("interstitial"), 1);
}

TEST_F(Countdown, APauseFreezesTheNumberShown) {
    callOperation(*flow, "Startmission");
    run(10.0f);
    callOperation(*flow, "Paused");
    step();
    const std::string shown = timeText->text;
    const float left = clock->timeToCompleteLevel;
    simulate(20.0f);
    EXPECT_EQ(timeText->text, shown);
    EXPECT_FLOAT_EQ(clock->timeToCompleteLevel, left);
    callOperation(*flow, "Resume");
    run(2.0f);
    EXPECT_NEAR(clock->timeToCompleteLevel, left - 2.0f, 0.05f);
}

TEST_F(Countdown, ALimitOfZeroLosesInTheFirstCountingFrame) {
    // Index 2 holds the limit of level 3. It must be changed before the first counting frame,
    // which is when the clock reads it.
    clock->timeToCompleteLevels[2] = 0;
    callOperation(*flow, "Startmission");
    step();
    EXPECT_FALSE(TimeController::starttimer);
    step();
    EXPECT_TRUE(failpanel->activeSelf());
}

} // namespace
} // namespace leveltest
