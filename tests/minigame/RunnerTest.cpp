/*
 * Drives the runner through a race frame by frame and checks how it is steered, caught in the red
 * phase, shot when time is up and paid at the finish. A test builds the race, sets the stick and
 * public flags such as animcor or GmRun, steps, then reads the state of the runner, the HUD, the
 * sounds and the saved cash. Steering needs a running race, so btnstart has to follow makeRace.
 * Finish contacts are handed straight to the runner, which lets a test choose the exact moment of
 * a touch.
 */
#include <cmath>

#include "engine/core/GameTime.h"
#include "engine/physics/Contact.h"
#include "tests/minigame/RaceFixture.h"
#include "menus/services/ProgressKeys.h"

using namespace engine;
using minigametest::RaceFixture;

namespace {

class RunnerTest : public RaceFixture {
protected:
    /// The race with the doll held still, so a test sets the red phase by hand.
    void makeHeldRace() {
        makeRace(100.0f, /*dollRunning=*/false);
        // Until the race is started the runner ignores the stick, so tests that steer need this
        // call.
        hud->btnstart();
    }
    bool playing(const char* name) { return player(name).isPlaying(); }
    // Returns a string of its own, so a state name can be kept and compared again many frames
    // later.
    std::string state() { return std::string(animOf(*runner).currentState(0)); }
    // Creates the finish on the first call and hands back the same object afterwards, so repeated
    // touches are touches of one finish. The "win" tag is what sets it apart from a plain wall.
    SceneObject& finish() {
        if (!finish_) {
            auto& f = world->createObject("Finish");
            f.setTag("win");
            f.addComponent<BoxCollider>();
            finish_ = &f;
        }
        return *finish_;
    }
    // Calls the runner's contact handler directly with a contact holding just the other object and
    // its collider, so nothing has to collide in the physics world.
    void touch(SceneObject& other) {
        Contact c;
        c.otherObject = &other;
        c.other = other.component<Collider>();
        runner->onContact(c);
    }
    // Points at an object made through the world; null until finish() is first called.
    SceneObject* finish_ = nullptr;
};

struct StickCase {
    const char* label;
    float h, v;
    bool red;
    // Expected both for the runner's die flag and, later, for the lose panel.
    bool caught;
};

class RunnerStick : public RunnerTest, public ::testing::WithParamInterface<StickCase> {};

TEST_P(RunnerStick, MovingWhileTheDollLooksGetsTheRunnerShot) {
    const StickCase& c = GetParam();
    makeHeldRace();
    doll->animcor = c.red;
    holdStick(c.h, c.v);
    // The light and the stick are both set before this one frame, so being caught must follow at
    // once and not after a delay.
    step();
    EXPECT_EQ(runner->die, c.caught);
    // Eight seconds outlast the wait for the lose panel, so the uncaught cases would show a late
    // one too.
    simulate(8.0f);
    EXPECT_EQ(runner->die, c.caught);
    EXPECT_EQ(hud->losepanel->activeSelf(), c.caught);
}

// The pull of -0.3 shows that a small backward push counts as moving, while the diagonal in green
// shows that moving alone is no offence.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerStick,
    ::testing::Values(StickCase{"centred_in_red", 0, 0, true, false}, StickCase{"right_in_red", 1, 0, true, true},
                      StickCase{"a_little_back_in_red", 0, -0.3f, true, true},
                      StickCase{"diagonal_in_green", 0.7f, 0.7f, false, false},
                      StickCase{"centred_in_green", 0, 0, false, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(RunnerTest, ACaughtRunnerObeysForHalfASecondThenIsShotAndLoses) {
    makeHeldRace();
    doll->animcor = true;
    holdStick(1, 0);
    step();
    ASSERT_TRUE(runner->die);
    EXPECT_EQ(state(), "run");
    // At 0.4 s the half second is not over: the runner is caught but still steered.
    simulate(0.4f);
    EXPECT_FALSE(runner->chwya);
    EXPECT_GT(runner->thisRigidbody->velocity().x, 0.0f) << "still steered during the first 0.5 s";
    // Brings the total to 0.54 s, just past the half second, when the shot falls and the collider
    // turns into a trigger.
    simulate(0.14f);
    EXPECT_TRUE(runner->chwya);
    EXPECT_TRUE(runner->object().component<BoxCollider>()->isTrigger);
    // Either shot sound will do, as the test does not fix which one is picked.
    EXPECT_TRUE(playing("fire1") || playing("fire2"));
    EXPECT_FALSE(playing("hit2"));
    // The hit sounds after the shot, somewhere between 0.54 and 0.64 s, together with the blood
    // and the death animation.
    simulate(0.1f);
    EXPECT_TRUE(playing("hit2"));
    ASSERT_EQ(runner->object().childCount(), 1) << "the blood effect is copied onto the runner";
    SceneObject& blood = runner->object().child(0);
    EXPECT_TRUE(blood.activeInScene());
    EXPECT_NEAR(blood.localPosition().y, 1.3f, 1e-5f);
    const std::string s = state();
    EXPECT_TRUE(s == "die1" || s == "die2" || s == "die3" || s == "die4") << s;
    // A standing runner has its animator frozen at speed 0; dying needs it back at 1 or the death
    // would not be seen to play.
    EXPECT_FLOAT_EQ(animOf(*runner).speed, 1.0f);

    // Dying: the stick no longer moves or turns it.
    const Quat facing = runner->object().rotation();
    // Clears what is left of the run, so any velocity found after the next second could only come
    // from the stick.
    runner->thisRigidbody->setVelocity(Vec3(0));
    holdStick(0, 1);
    simulate(1.0f);
    EXPECT_EQ(runner->thisRigidbody->velocity(), Vec3(0));
    EXPECT_EQ(runner->object().rotation(), facing);
    EXPECT_EQ(state(), s);
    EXPECT_FALSE(hud->losepanel->activeSelf());
    // The panel is still hidden at 1.64 s after the catch and must be up by 5.74 s (0.54 + 0.1 +
    // 1.0 + 4.1).
    simulate(4.1f);
    EXPECT_TRUE(hud->losepanel->activeSelf());
    EXPECT_FALSE(hud->winpanel->activeSelf());
}

TEST_F(RunnerTest, CentredStickSurvivesEveryRedPhaseAndFreezesInPose) {
    makeRace(0.5f);
    hud->btnstart();
    // Far more time than 1500 frames can use up, so the countdown cannot shoot the runner and blur
    // the result.
    hud->t = 1e6f;
    int redFrames = 0;
    for (int frame = 0; frame < 1500; ++frame) {
        step();
        if (doll->animcor) ++redFrames;
    }
    // Makes sure the doll really looked for a good part of the run; without red frames the
    // survival below would prove nothing.
    EXPECT_GT(redFrames, 300);
    EXPECT_FALSE(runner->die);
    EXPECT_FLOAT_EQ(animOf(*runner).speed, 0.0f);
    EXPECT_EQ(runner->thisRigidbody->velocity(), Vec3(0));
}

TEST_F(RunnerTest, AStickHeldIntoTheRedPhaseIsCaughtInItsFirstFrame) {
    makeRace(1.0f);
    hud->btnstart();
    holdStick(0, 1);
    // Leaves the loop in the very frame the light turns red. No step follows before the last
    // check, so the catch must have happened in that same frame.
    while (!doll->animcor) {
        ASSERT_FALSE(runner->die) << "moving is allowed while the doll sings";
        // Bounds the loop: if the doll never turned, the test fails after 3 s of game time and
        // does not hang.
        ASSERT_LT(GameTime::time(), 3.0);
        step();
    }
    EXPECT_TRUE(runner->die);
}

TEST_F(RunnerTest, SteersByTheStickInsideTheTrack) {
    makeHeldRace();
    // Speed and track limits are set here so that the numbers below do not depend on the defaults.
    runner->moveSpeed = 250;
    runner->maxX = 3;
    runner->maxZ = 45;
    holdStick(0.5f, 1.0f);
    step();
    EXPECT_TRUE(runner->moving());
    EXPECT_EQ(state(), "run");
    EXPECT_FLOAT_EQ(animOf(*runner).speed, 1.0f);
    const Vec3 f = runner->object().forward();
    EXPECT_NEAR(f.x / f.z, 0.5f, 1e-4f) << "faces where the stick points";
    step(); // the next physics step uses this frame's stick
    const Vec3 vel = runner->thisRigidbody->velocity();
    // Velocity is stick times speed times the 0.02 s step: 0.5 * 250 * 0.02 = 2.5 across and 1.0 *
    // 250 * 0.02 = 5 ahead.
    EXPECT_NEAR(vel.x, 0.5f * 250 * 0.02f, 1e-4f);
    EXPECT_NEAR(vel.z, 1.0f * 250 * 0.02f, 1e-4f);
    EXPECT_FLOAT_EQ(vel.y, 0.0f);

    // The limits hold on both sides of zero: with maxX 3 and maxZ 45, x goes from 9 to 3 and z
    // from -60 to -45.
    runner->object().setPosition(Vec3(9, 0.5f, -60));
    step();
    EXPECT_EQ(runner->object().position(), Vec3(3, 0.5f, -45)) << "x and z are clamped, y kept";

    holdStick(0, 0);
    // Two frames, because the physics step applies the stick read in the frame before it.
    step(2);
    EXPECT_FALSE(runner->moving());
    EXPECT_EQ(runner->thisRigidbody->velocity(), Vec3(0));
    EXPECT_FLOAT_EQ(animOf(*runner).speed, 0.0f);
}

TEST_F(RunnerTest, BeforeTheRaceTheStickAndThePhysicsStepLeaveItAlone) {
    makeRace(100.0f, false);
    // A velocity with three different parts, so that any steering or braking of one axis would
    // show.
    runner->thisRigidbody->setVelocity(Vec3(1, 2, 3));
    runner->object().setPosition(Vec3(50, 0, 0));
    holdStick(1, 1);
    step(5);
    EXPECT_FALSE(runner->moving());
    EXPECT_EQ(runner->thisRigidbody->velocity(), Vec3(1, 2, 3));
    EXPECT_EQ(runner->object().position(), Vec3(50, 0, 0));
}

struct TimeUpCase {
    const char* label;
    float t;
    bool alreadyWon;
    bool dies;
};

class RunnerTimeUp : public RunnerTest, public ::testing::WithParamInterface<TimeUpCase> {};

TEST_P(RunnerTimeUp, TimeUpAtZeroOrBelowShootsARunnerStillRacing) {
    const TimeUpCase& c = GetParam();
    makeRace(100.0f, false);
    // Sets the running flag without btnstart, so the runner counts as racing while the clock
    // stands.
    runner->GmRun = true;
    runner->win = c.alreadyWon;
    hud->t = c.t; // the countdown is not running, so t stays put
    step();
    EXPECT_EQ(runner->die, c.dies);
    simulate(6.0f);
    EXPECT_EQ(hud->losepanel->activeSelf(), c.dies);
}

// The limit is zero itself: 0.0 shoots the runner and 0.001 does not. A runner that has already
// won is spared even at zero.
INSTANTIATE_TEST_SUITE_P(Cases, RunnerTimeUp,
                         ::testing::Values(TimeUpCase{"exactly_zero", 0.0f, false, true},
                                           TimeUpCase{"just_above", 0.001f, false, false},
                                           TimeUpCase{"below", -3.0f, false, true},
                                           TimeUpCase{"zero_after_winning", 0.0f, true, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(RunnerTest, TheFinishPaysFiveThousandOnceAndShowsTheWinPanel) {
    makeHeldRace();
    progress::Cash.set(1200);
    // Empties the log so that the two win lines must come from this touch.
    Log::clear();
    touch(finish());
    EXPECT_TRUE(runner->win);
    // 1200 + 5000 = 6200.
    EXPECT_EQ(progress::Cash.get(), 6200);
    EXPECT_TRUE(Log::contains("winnnnn1"));
    EXPECT_TRUE(Log::contains("winnnnn2"));
    EXPECT_TRUE(hud->wineffet->activeSelf());
    EXPECT_EQ(state(), "win");
    EXPECT_TRUE(playing("win"));
    EXPECT_NEAR(runner->object().eulerAngles().y, 180.0f, 1e-3f);

    // Touching the finish again (a bounce, a second collider) pays nothing more.
    simulate(1.0f);
    touch(finish());
    touch(finish());
    EXPECT_EQ(progress::Cash.get(), 6200);
    // This is 6.9 s after the first touch and the next step makes it 7.1 s, so the panel is due at
    // about 7 s. Had the touches at 1.0 s restarted the wait, it would come a second later and
    // fail the check.
    simulate(5.9f);
    EXPECT_FALSE(hud->winpanel->activeSelf());
    simulate(0.2f);
    EXPECT_TRUE(hud->winpanel->activeSelf());

    // A finished runner is neither steered nor caught, and time-up does not touch it.
    doll->animcor = true;
    holdStick(1, 0);
    // Red light, a pushed stick and no time left all at once: each would end a race still being
    // run.
    hud->t = 0;
    step(5);
    EXPECT_FALSE(runner->die);
}

TEST_F(RunnerTest, TheFinishPrizeSaturatesAtTheLargestCash) {
    makeHeldRace();
    // 2147480000 + 5000 is 1353 above the largest 32-bit signed value, so a plain addition would
    // not fit.
    progress::Cash.set(2147480000);
    touch(finish());
    EXPECT_EQ(progress::Cash.get(), 2147483647) << "not wrapped to a debt";
}

TEST_F(RunnerTest, ACaughtRunnerReachingTheFinishIsNotPaid) {
    makeHeldRace();
    doll->animcor = true;
    holdStick(0, 1);
    step();
    ASSERT_TRUE(runner->die);
    // The catch comes first and rules out the win, even though the runner can still be steered
    // over the line.
    touch(finish()); // within the half second it still obeys the stick
    EXPECT_FALSE(runner->win);
    EXPECT_EQ(progress::Cash.get(), 0);
    simulate(6.0f);
    EXPECT_TRUE(hud->losepanel->activeSelf());
    EXPECT_FALSE(hud->winpanel->activeSelf());
}

TEST_F(RunnerTest, OtherContactsAreIgnored) {
    makeHeldRace();
    auto& wall = world->createObject("Wall");
    // The wall has a collider but no "win" tag, so it tests that the tag decides and not the
    // contact as such.
    wall.addComponent<BoxCollider>();
    touch(wall);
    EXPECT_FALSE(runner->win);
    EXPECT_EQ(progress::Cash.get(), 0);
}

} // namespace
