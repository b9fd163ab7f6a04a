// The race's music stops dead on red, holding its place, runs on from there on green, and
// gives way to the win or loss stinger at the end.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "minigame/racemusic.h"
#include "tests/minigame/RaceFixture.h"

namespace {

// Puts the music component into a race whose doll stays still. The clips are silent but differ in
// length (30, 2 and 1.5 s), so a test can tell which one a player holds.
class RaceMusic : public minigametest::RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        makeRace(2.0f, false); // the test drives the light by hand
        auto& o = world->createObject("RaceMusic");
        music = &o.addComponent<racemusic>();
        music->music = engine::AudioClip::silence(30.0f);
        music->win = engine::AudioClip::silence(2.0f);
        music->loss = engine::AudioClip::silence(1.5f);
        music->runner = engine::Ref<PlayerController1>(*runner);
        music->doll = engine::Ref<enemCtr>(*doll);
        step();
    }
    racemusic* music = nullptr;
};

TEST_F(RaceMusic, RunsOnGreenAndHoldsItsPlaceOnRed) {
    EXPECT_FALSE(music->musicPlayer()->isPlaying()) << "silent until the race runs";
    runner->GmRun = true;
    simulate(1.0f);
    ASSERT_TRUE(music->musicPlayer()->isPlaying());
    EXPECT_EQ(engine::AudioMixer::get().settings(music->musicPlayer()->voice())->bus, engine::AudioBus::Music);
    doll->animcor = true; // red
    // The component needs one frame to see the red flag, so the place is read after this step and
    // not before it.
    step();
    const float at = music->musicPlayer()->time();
    simulate(2.0f);
    EXPECT_TRUE(music->held());
    EXPECT_NEAR(music->musicPlayer()->time(), at, 1e-3f) << "stopped dead";
    EXPECT_TRUE(music->musicPlayer()->isPlaying()) << "held, not ended";
    doll->animcor = false; // green
    simulate(1.0f);
    EXPECT_FALSE(music->held());
    // One second of green adds one second to the place held; the 0.05 s leaves room for the frame
    // in which the light changes.
    EXPECT_NEAR(music->musicPlayer()->time(), at + 1.0f, 0.05f) << "runs on from where it stopped";
}

struct EndCase {
    const char* name;
    // Picks which runner flag the test raises, win or die.
    bool win;
    float stingerLength;
};
class RaceEnd : public RaceMusic, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RaceEnd, TheEndCutsTheMusicForItsStinger) {
    runner->GmRun = true;
    // Lets the music get going first, so that its stop below is a real change.
    simulate(0.5f);
    (GetParam().win ? runner->win : runner->die) = true;
    step();
    EXPECT_TRUE(music->ended());
    EXPECT_FALSE(music->musicPlayer()->isPlaying());
    ASSERT_TRUE(music->stingerPlayer()->isPlaying());
    EXPECT_FLOAT_EQ(music->stingerPlayer()->clip->length(), GetParam().stingerLength);
    // Three seconds outlast both stingers (2.0 and 1.5 s), so one that looped or started again
    // would still be heard here.
    simulate(3.0f);
    EXPECT_FALSE(music->stingerPlayer()->isPlaying()) << "once";
    EXPECT_FALSE(music->musicPlayer()->isPlaying()) << "and the music does not come back";
}
INSTANTIATE_TEST_SUITE_P(RaceMusic, RaceEnd,
                         ::testing::Values(EndCase{"win", true, 2.0f}, EndCase{"loss", false, 1.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
