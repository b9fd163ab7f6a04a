/*
 * Watches the doll alternate between singing with its back turned and facing the runners. The race
 * is started through the HUD button, then the world is stepped frame by frame while `firsttime`,
 * `animcor`, `startturn` and the heading are sampled. Phase changes are found by comparing each
 * frame with the one before, so the order in which the loops sample and store matters. The longer
 * tests raise `hud->t` so that time-up does not cut the race short.
 */
#include <cmath>

#include "engine/core/GameTime.h"
#include "tests/minigame/RaceFixture.h"

using namespace engine;
using minigametest::RaceFixture;

namespace {

class DollTest : public RaceFixture {
protected:
    /// Degrees turned between two headings, whichever way is shorter.
    static float turned(float from, float to) {
        // From 1 to 359 the plain difference is 358, which becomes 2.
        float d = std::fabs(to - from);
        return d > 180.0f ? 360.0f - d : d;
    }
};

TEST_F(DollTest, WaitsForTheRaceToStart) {
    // Even with no green time to wait for, nothing may happen until the button is pressed.
    makeRace(0.0f);
    simulate(10.0f);
    EXPECT_FALSE(hud->green->activeSelf());
    EXPECT_FALSE(hud->red->activeSelf());
    EXPECT_FALSE(player("enem").isPlaying());
    EXPECT_FALSE(doll->animcor);
    EXPECT_EQ(doll->i, 0);
    EXPECT_FLOAT_EQ(doll->heading(), 0.0f);
}

// Each cycle's song pitch, green-phase length and turning rate, with the default data
// (i = 0, a = 1) and a first green phase of 2 s.
struct CycleRow {
    float pitch;
    float green;  ///< s
    float rate;   ///< degrees per second
};
// After the first, a green phase lasts 4.7 s divided by the pitch: 4.7 / 1.2 = 3.92 s in the
// second cycle. The rate grows by 75 per cycle and stops at 375 in the fifth, one cycle before the
// pitch stops at 2.
const CycleRow kCycles[] = {
    {1.0f, 2.0f, 75},          {1.2f, 4.7f / 1.2f, 150}, {1.4f, 4.7f / 1.4f, 225}, {1.6f, 4.7f / 1.6f, 300},
    {1.8f, 4.7f / 1.8f, 375}, {2.0f, 4.7f / 2.0f, 375}, {2.0f, 4.7f / 2.0f, 375},
};

TEST_F(DollTest, CyclesSingHigherShorterAndTurnFasterUntilTheSixth) {
    makeRace(2.0f);
    hud->btnstart();
    hud->t = 1e6f; // no time-up during the long run

    struct Seen {
        // A rate of 0 means not measured yet; the loop relies on that to record it once per cycle.
        float pitch = 0, greenStart = 0, green = 0, rate = 0;
    };
    std::vector<Seen> seen;
    bool wasGreen = false, wasRed = false;
    float lastHeading = doll->heading();
    const float dt = 0.02f;
    // Runs until one record more than the table has rows, so the last compared cycle is complete.
    // The frame limit, 1200 s of game time, ends the loop if the doll gets stuck.
    for (int frame = 0; frame < 60000 && seen.size() <= std::size(kCycles); ++frame) {
        step(1, dt);
        const float now = float(GameTime::time());
        const bool green = doll->firsttime && !doll->animcor;
        // A cycle opens in the first frame with `firsttime` set when the frame before was neither
        // green nor red.
        if (doll->firsttime && !wasGreen && !wasRed) {
            seen.push_back({});
            seen.back().pitch = player("enem").pitch;
            seen.back().greenStart = now;
        }
        // The first red frame closes the green phase. The `wasRed` test keeps later red frames
        // from overwriting its length.
        if (doll->animcor && !wasRed) seen.back().green = now - seen.back().greenStart;
        // The second frame of the turn toward the runners shows its full rate.
        if (doll->animcor && wasRed && !doll->startturn && seen.back().rate == 0 && doll->heading() > 182.0f)
            seen.back().rate = turned(lastHeading, doll->heading()) / dt;
        // Stored only after the comparisons above, which need the previous frame's values.
        wasGreen = doll->firsttime;
        wasRed = doll->animcor;
        (void)green;
        lastHeading = doll->heading();
    }
    ASSERT_GE(seen.size(), std::size(kCycles));
    for (size_t k = 0; k < std::size(kCycles); ++k) {
        SCOPED_TRACE("cycle " + std::to_string(k + 1));
        EXPECT_NEAR(seen[k].pitch, kCycles[k].pitch, 1e-4f);
        // The countdown ends in the frame that takes it to 0 or below: at most one frame early.
        EXPECT_NEAR(seen[k].green, kCycles[k].green, dt + 1e-3f);
        EXPECT_NEAR(seen[k].rate, kCycles[k].rate, 0.5f);
    }
    // Five increments from the defaults: `i` goes from 0 to 5 and `a` from 1 to 1 + 5 x 0.2 = 2.
    EXPECT_EQ(doll->i, 5);
    EXPECT_FLOAT_EQ(doll->a, 2.0f);
}

TEST_F(DollTest, NoFirstGreenPhaseTurnsInTheFirstRaceFrame) {
    makeRace(0.0f);
    hud->btnstart();
    step();
    EXPECT_TRUE(player("enem").isPlaying());
    EXPECT_TRUE(doll->animcor);
    EXPECT_TRUE(doll->endcount);
    // The turn starts in the same frame and runs downward from 360: 360 - 1.5 = 358.5.
    EXPECT_NEAR(doll->heading(), 360.0f - 75.0f * 0.02f, 1e-3f);
    EXPECT_TRUE(hud->red->activeSelf());
    EXPECT_FALSE(hud->green->activeSelf());
}

TEST_F(DollTest, RedPhaseLastsFromTheTurnUntilTheDollFacesAwayAgain) {
    makeRace(1.0f);
    hud->btnstart();
    hud->t = 1e6f;
    int redPhases = 0;
    bool wasRed = false;
    bool searched = false;
    float redStart = 0;
    for (int frame = 0; frame < 3000 && redPhases < 3; ++frame) {
        // Taken before the step, so that a turn made within this very frame can be measured.
        const float before = doll->heading();
        step();
        if (doll->animcor && !wasRed) {
            ++redPhases;
            redStart = float(GameTime::time());
            searched = false;
            EXPECT_GT(turned(before, doll->heading()), 0.0f) << "the turn begins in the frame animcor is set";
            EXPECT_TRUE(hud->red->activeSelf());
            EXPECT_FALSE(hud->green->activeSelf());
        }
        // `searched` limits the check to the first frame in which the sound is heard, since it
        // plays on for many frames.
        if (doll->animcor && player("search").isPlaying() && !searched) {
            searched = true;
            EXPECT_NEAR(float(GameTime::time()) - redStart, 1.5f, 0.03f) << "the search sound follows the red light";
        }
        if (!doll->animcor && wasRed) {
            EXPECT_GE(doll->heading(), enemCtr::kFacingAway) << "animcor clears only once the doll faces away";
            EXPECT_TRUE(hud->green->activeSelf());
        }
        if (doll->animcor && !doll->startturn) {
            EXPECT_GE(doll->heading(), 170.0f) << "the doll holds near 181";
        }
        // Must stay last: both edge tests above compare against the previous frame.
        wasRed = doll->animcor;
    }
    EXPECT_EQ(redPhases, 3);
}

TEST_F(DollTest, PitchAndCycleNumberStopAtTheirLimits) {
    makeRace(0.0f);
    // One step below both limits, so a single cycle reaches them.
    doll->i = 4;
    doll->a = 1.8f;
    hud->btnstart();
    hud->t = 1e6f;
    step();
    EXPECT_EQ(doll->i, 5);
    EXPECT_FLOAT_EQ(doll->a, 2.0f);
    // The song takes the pitch from before the increase: it plays at 1.8 although `a` already
    // reads 2.
    EXPECT_FLOAT_EQ(player("enem").pitch, 1.8f);
    // Through two more cycles neither moves.
    for (int frame = 0; frame < 2000; ++frame) step();
    EXPECT_EQ(doll->i, 5);
    EXPECT_FLOAT_EQ(doll->a, 2.0f);
    EXPECT_FLOAT_EQ(player("enem").pitch, 2.0f);
}

} // namespace
