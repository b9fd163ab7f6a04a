/*
 * Follows a contestant through waiting, running, the red phase, the finish and the shot at
 * time-up. The tests play the parts of the doll and the HUD themselves: they write
 * `runner->GmRun`, `doll->animcor` and `hud->t`, step the world and read the contestant's flags,
 * animation state and position. Being caught depends on a random draw inside `stayordie`, so tests
 * that need a known outcome seed the generator right before starting the routine. That routine
 * spreads over several seconds, which is why its effects are checked after successive simulated
 * spans.
 */
#include "engine/physics/Contact.h"
#include "tests/minigame/RaceFixture.h"

using namespace engine;
using minigametest::RaceFixture;

namespace {

class ContestantTest : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        // With the doll disabled, `animcor` changes only when a test writes it.
        makeRace(100.0f, /*dollRunning=*/false);
    }
    // Layer 0 is the only one `raceController` builds.
    std::string state(aiplayer& ai) { return std::string(animOf(ai).currentState(0)); }
};

TEST_F(ContestantTest, WaitsIdleWithASpeedInItsRange) {
    aiplayer& ai = makeContestant("Ai");
    step();
    EXPECT_GE(ai.speed, 2.8f);
    EXPECT_LE(ai.speed, 3.4f);
    EXPECT_EQ(ai.pc.get(), runner);
    EXPECT_EQ(ai.ec.get(), doll);
    const std::string s = state(ai);
    // The idle state is picked at random, so any name from "idle1" to "idle5" is right.
    EXPECT_TRUE(s.size() == 5 && s.rfind("idle", 0) == 0 && s[4] >= '1' && s[4] <= '5') << s;
    const Vec3 at = ai.object().position();
    simulate(2.0f);
    EXPECT_EQ(ai.object().position(), at) << "no running before the start";
}

TEST_F(ContestantTest, RunsForwardInGreenAndStandsInRed) {
    aiplayer& ai = makeContestant("Ai");
    // Turned away from the default heading, so that running along the world's z axis instead of
    // the contestant's own forward would show.
    ai.object().setEulerAngles(Vec3(0, 90, 0)); // facing +x
    step();
    runner->GmRun = true;
    step();
    EXPECT_TRUE(ai.firsttime);
    EXPECT_EQ(state(ai), "run");
    EXPECT_GE(ai.a, 1.0f);
    EXPECT_LE(ai.a, 1.3f);
    EXPECT_FLOAT_EQ(animOf(ai).speed, ai.a);
    // Read after the start, because the distance is checked against it: one second at speed 3 is 3
    // units along x.
    const float speed = ai.speed;
    const Vec3 before = ai.object().position();
    simulate(1.0f);
    const Vec3 moved = ai.object().position() - before;
    EXPECT_NEAR(moved.x, speed * 1.0f, 1e-3f);
    EXPECT_NEAR(moved.z, 0.0f, 1e-4f);

    // Entering red sets `onetime` and draws a new speed from 3 to 4, where the waiting range was
    // 2.8 to 3.4.
    doll->animcor = true;
    step();
    EXPECT_TRUE(ai.onetime);
    EXPECT_GE(ai.speed, 3.0f);
    EXPECT_LE(ai.speed, 4.0f);
    const Vec3 stood = ai.object().position();
    simulate(0.5f);
    EXPECT_EQ(ai.object().position(), stood);
    doll->animcor = false;
    step();
    // The draw made on entering red may have caught this contestant, and `onetime` is only
    // expected to clear for one that was spared.
    if (!ai.die) {
        EXPECT_FALSE(ai.onetime) << "a green frame clears onetime";
    }
}

// stayordie's first draw decides: 2 of 1..3 is caught. Both outcomes, both voices.
struct CatchCase {
    uint64_t seed;
    bool female;
};

class StayOrDie : public ContestantTest, public ::testing::WithParamInterface<CatchCase> {};

TEST_P(StayOrDie, OneDrawInThreeIsShot) {
    const CatchCase& c = GetParam();
    aiplayer& ai = makeContestant("Ai", c.female);
    step();
    Random::seed(c.seed);
    // Looks ahead at the draw `stayordie` will make. Seeding again rewinds the generator, so
    // nothing may draw between that and `startRoutine`.
    const bool caught = Random::range(1, 3) == 2;
    Random::seed(c.seed);
    ai.startRoutine(ai.stayordie());
    // Checked without a step: the routine runs up to its first wait inside `startRoutine`.
    EXPECT_TRUE(ai.onetime);
    EXPECT_EQ(ai.die, caught);
    EXPECT_FLOAT_EQ(animOf(ai).speed, caught ? 1.0f : 0.0f) << "a caught one runs on into the red phase";
    simulate(0.85f);
    EXPECT_FLOAT_EQ(animOf(ai).speed, 0.0f);
    // 0.85 + 1.6 = 2.45 s into the routine, by which time the shot has been fired.
    simulate(1.6f);
    auto* collider = ai.object().component<Collider>();
    EXPECT_EQ(collider->isTrigger, caught);
    EXPECT_EQ(player("fire1").isPlaying() || player("fire2").isPlaying(), caught);
    // The hit sound depends on the voice: "hit1" for a female contestant, "hit2" otherwise.
    EXPECT_EQ(player("hit1").isPlaying(), caught && c.female);
    EXPECT_EQ(player("hit2").isPlaying(), caught && !c.female);
    EXPECT_EQ(ai.object().childCount(), caught ? 1 : 0);
    if (caught) {
        const std::string s = state(ai);
        EXPECT_TRUE(s.rfind("die", 0) == 0) << s;
        EXPECT_NEAR(ai.object().child(0).localPosition().y, 1.3f, 1e-5f);
    }
    // A `Ref` turns false once its object is destroyed, so the removal can be tested without
    // touching `ai`, which may be gone by then.
    Ref<SceneObject> object(ai.object());
    simulate(7.2f);
    EXPECT_EQ(bool(object), !caught) << "a shot contestant is removed 7 s later";
}

std::vector<CatchCase> catchCases() {
    // Seeds chosen so that the table holds caught and spared contestants of both kinds.
    std::vector<CatchCase> out;
    // Up to two seeds are kept per outcome. The post-increment makes the first of each pair female
    // and the second not. The generator state left behind does not matter, as the fixture seeds it
    // again in `SetUp`.
    int caught = 0, spared = 0;
    for (uint64_t seed = 1; seed < 100 && (caught < 2 || spared < 2); ++seed) {
        Random::seed(seed);
        const bool c = Random::range(1, 3) == 2;
        if (c && caught < 2) out.push_back({seed, caught++ == 0});
        if (!c && spared < 2) out.push_back({seed, spared++ == 0});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Seeds, StayOrDie, ::testing::ValuesIn(catchCases()));

TEST_F(ContestantTest, TimeUpAtExactlyZeroShootsAnyoneStillRacing) {
    aiplayer& racing = makeContestant("Racing");
    aiplayer& finished = makeContestant("Finished");
    step();
    runner->GmRun = true;
    Contact c;
    auto& line = world->createObject("Finish");
    line.setTag("win");
    c.otherObject = &line;
    // The handler is called directly, with only the tagged object filled in, so no physics contact
    // is needed.
    finished.onContact(c);
    EXPECT_TRUE(finished.win);
    EXPECT_NEAR(finished.object().eulerAngles().y, 180.0f, 1e-3f);
    EXPECT_EQ(state(finished), "idle2");

    // `btnstart` was never pressed, so the HUD is not counting and `t` is still exactly 0 when the
    // contestants read it.
    hud->t = 0.0f;
    const Vec3 at = finished.object().position();
    step();
    EXPECT_TRUE(racing.die);
    EXPECT_TRUE(racing.onetime) << "stayordie runs for it";
    EXPECT_FALSE(finished.die);
    EXPECT_FALSE(finished.onetime);
    simulate(3.0f);
    EXPECT_EQ(finished.object().position(), at) << "a finished contestant never moves again";
    EXPECT_EQ(finished.object().childCount(), 0);
    EXPECT_EQ(racing.object().childCount(), 1);
}

TEST_F(ContestantTest, AStayOrDieUnderWayStillShootsAfterTheFinish) {
    aiplayer& ai = makeContestant("Ai");
    step();
    // A seed whose first draw catches it.
    uint64_t seed = 1;
    for (;; ++seed) {
        Random::seed(seed);
        if (Random::range(1, 3) == 2) break;
    }
    // The probe above used up the draw, so the seed is set again for the routine to get the same
    // one.
    Random::seed(seed);
    ai.startRoutine(ai.stayordie());
    ASSERT_TRUE(ai.die);
    Contact c;
    auto& line = world->createObject("Finish");
    line.setTag("win");
    c.otherObject = &line;
    // The finish is reached while the routine is waiting. The child object counted below shows
    // that the shot came all the same.
    ai.onContact(c);
    simulate(2.5f);
    EXPECT_TRUE(ai.win);
    EXPECT_EQ(ai.object().childCount(), 1);
}

} // namespace
