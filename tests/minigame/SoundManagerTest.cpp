/*
 * Checks a manager that plays sounds by name, with a pitch that climbs while "collect_cube" is
 * played in quick succession. Most of the tests take a ready list from makeSounds; others fill
 * their own on a detached object and then attach it, since attaching is what gives the entries
 * their players. The manager is shared through SoundManager::instance and outlives a scene load.
 * Lapses are measured in game time, so the tests move the clock with simulate between plays.
 */
#include <cmath>

#include "engine/core/GameTime.h"
#include "tests/minigame/RaceFixture.h"

using namespace engine;
using minigametest::RaceFixture;

namespace {

class SoundManagerTest : public RaceFixture {};

TEST_F(SoundManagerTest, PlayingANameRestartsItWhileOtherNamesSoundOn) {
    SoundManager& sm = makeSounds();
    sm.Play("hit2");
    simulate(1.0f);
    sm.Play("win");
    simulate(0.5f);
    // 1.0 + 0.5 s have passed, so a time above 1.4 s shows that playing "win" did not restart
    // "hit2".
    EXPECT_GT(player("hit2").time(), 1.4f);
    sm.Play("hit2");
    step();
    EXPECT_LT(player("hit2").time(), 0.1f) << "a second Play starts the sound from the beginning";
    EXPECT_TRUE(player("hit2").isPlaying());
    EXPECT_TRUE(player("win").isPlaying()) << "another name keeps sounding";
    // "win" has run on for about half a second; a restart caused by the second "hit2" would put it
    // near zero.
    EXPECT_GT(player("win").time(), 0.4f);
    sm.stop("hit2");
    EXPECT_FALSE(player("hit2").isPlaying());
    EXPECT_TRUE(player("win").isPlaying());
}

TEST_F(SoundManagerTest, EachEntryGetsItsOwnPlayerWithItsVolumeAndPitch) {
    // The object stays detached while the list is filled, so the entries are there when attaching
    // creates their players.
    auto holder = world->createDetached("SoundManager");
    auto& sm = holder->addComponent<SoundManager>();
    sm.sounds = {{"a", 0.25f, AudioClip::silence(1), 0.8f, {}}, {"b", 1.0f, AudioClip::silence(1), 1.5f, {}}};
    world->attach(std::move(holder));
    ASSERT_TRUE(sm.sounds[0].audio && sm.sounds[1].audio);
    EXPECT_NE(sm.sounds[0].audio.get(), sm.sounds[1].audio.get());
    EXPECT_FLOAT_EQ(sm.sounds[0].audio->volume, 0.25f);
    EXPECT_FLOAT_EQ(sm.sounds[0].audio->pitch, 0.8f);
    EXPECT_FLOAT_EQ(sm.sounds[1].audio->pitch, 1.5f);
    EXPECT_FALSE(sm.sounds[0].audio->loop);
    EXPECT_FALSE(sm.sounds[0].audio->isPlaying()) << "nothing plays on creation";
    // The players are components of the manager's own object, so they live and are kept across
    // loads together with it.
    EXPECT_EQ(&sm.sounds[0].audio->object(), &sm.object());
}

TEST_F(SoundManagerTest, SPlayPitchStaysForLaterPlays) {
    SoundManager& sm = makeSounds();
    sm.sPlay("enem", 1.4f);
    EXPECT_TRUE(player("enem").isPlaying());
    simulate(2.0f);
    // A plain Play leaves the pitch of this name as it is, so the 1.4 given two seconds earlier
    // still applies.
    sm.Play("enem");
    EXPECT_FLOAT_EQ(player("enem").pitch, 1.4f);
    EXPECT_TRUE(player("enem").isPlaying());
}

TEST_F(SoundManagerTest, TheLowerIndexWinsASharedName) {
    auto holder = world->createDetached("SoundManager");
    auto& sm = holder->addComponent<SoundManager>();
    // The shared name starts at index 1, so a lookup that simply took the first entry would fail.
    // The pitches 0.5 and 2.0 tell the two duplicates apart.
    sm.sounds = {{"other", 1, AudioClip::silence(1), 1, {}},
                 {"dup", 1, AudioClip::silence(1), 0.5f, {}},
                 {"dup", 1, AudioClip::silence(1), 2.0f, {}}};
    world->attach(std::move(holder));
    sm.Play("dup");
    EXPECT_TRUE(sm.sounds[1].audio->isPlaying());
    EXPECT_FALSE(sm.sounds[2].audio->isPlaying());
    sm.sPlay("dup", 1.7f);
    EXPECT_FLOAT_EQ(sm.sounds[1].audio->pitch, 1.7f);
    EXPECT_FLOAT_EQ(sm.sounds[2].audio->pitch, 2.0f);
    sm.stop("dup");
    EXPECT_FALSE(sm.sounds[1].audio->isPlaying());
}

TEST_F(SoundManagerTest, UnknownNamesAndOtherCasesDoNothing) {
    SoundManager& sm = makeSounds();
    // A name that is not found is passed over without a log line, so the log must still be empty
    // at the end.
    Log::clear();
    // Names are matched by exact case: the list has "win", but "Win" finds nothing.
    sm.Play("Win");
    sm.sPlay("WIN", 2.0f);
    sm.stop("nothing");
    sm.Play("");
    for (const auto& s : sm.sounds) {
        EXPECT_FALSE(s.audio->isPlaying()) << s.name;
        EXPECT_FLOAT_EQ(s.audio->pitch, 1.0f) << s.name;
    }
    EXPECT_FALSE(sm.still_pitch);
    EXPECT_TRUE(Log::lines().empty());
}

// "collect_cube" played at these game times sounds at these pitches.
struct ChainCase {
    const char* label;
    // Times count from the start of the test, not from the play before.
    std::vector<float> at;       ///< s of game time at which it is played
    std::vector<float> pitches;  ///< the pitch each play sounds at
};

class CollectChain : public SoundManagerTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(CollectChain, PitchRisesWithinASecondAndStartsOverAfter) {
    const ChainCase& c = GetParam();
    SoundManager& sm = makeSounds();
    double now = 0;
    for (size_t k = 0; k < c.at.size(); ++k) {
        // Moves on by the gap alone: from 0.5 to 1.2 s it simulates 0.7 s.
        simulate(float(c.at[k] - now));
        now = c.at[k];
        sm.Play("collect_cube");
        EXPECT_NEAR(player("collect_cube").pitch, c.pitches[k], 1e-4f) << "play " << k << " at " << c.at[k] << " s";
        EXPECT_TRUE(player("collect_cube").isPlaying());
    }
}

// The lapse is measured from the latest play. In the first case the play at 1.2 s comes 0.7 s
// after the one at 0.5 s, so the pitch climbs to 1.02 although the chain began over a second ago;
// the play at 2.7 s comes 1.5 s later and falls back to 1.0.
INSTANTIATE_TEST_SUITE_P(
    Plays, CollectChain,
    ::testing::Values(ChainCase{"each_play_resets_the_lapse", {0.0f, 0.5f, 1.2f, 2.7f}, {1.0f, 1.01f, 1.02f, 1.0f}},
                      ChainCase{"a_steady_stream_keeps_rising", {0.0f, 0.9f, 1.8f, 2.7f, 3.6f}, {1.0f, 1.01f, 1.02f, 1.03f, 1.04f}},
                      ChainCase{"just_over_a_second_lapses", {0.0f, 1.1f}, {1.0f, 1.0f}},
                      ChainCase{"a_new_chain_rises_again", {0.0f, 2.0f, 2.5f}, {1.0f, 1.0f, 1.01f}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SoundManagerTest, ChainClockStandsStillWhileTimeIsFrozen) {
    SoundManager& sm = makeSounds();
    sm.Play("collect_cube");
    simulate(0.2f);
    // At scale 0 the next five seconds add no game time, so only 0.2 s lie between the plays and
    // the chain goes on to 1.01.
    GameTimeScale::set(0);
    simulate(5.0f);
    GameTimeScale::set(1);
    EXPECT_TRUE(sm.still_pitch);
    sm.Play("collect_cube");
    EXPECT_NEAR(player("collect_cube").pitch, 1.01f, 1e-4f);
}

TEST_F(SoundManagerTest, OtherNamesLeaveTheChainAlone) {
    SoundManager& sm = makeSounds();
    sm.Play("win");
    EXPECT_FALSE(sm.still_pitch);
    // Leaves the player at pitch 1.5, so the later Play has to set 1.0 itself when it opens a
    // chain.
    sm.sPlay("collect_cube", 1.5f);
    EXPECT_FALSE(sm.still_pitch) << "sPlay is not part of the pitch rule";
    sm.Play("collect_cube");
    EXPECT_FLOAT_EQ(player("collect_cube").pitch, 1.0f) << "a new chain starts at exactly 1";
}

TEST_F(SoundManagerTest, ASecondManagerRemovesItselfAndTheFirstSurvivesTheLoad) {
    SoundManager& first = makeSounds();
    EXPECT_EQ(SoundManager::instance.get(), &first);
    EXPECT_TRUE(first.object().keptAcrossLoads());
    first.Play("enem");
    // Counted before the load, to show later that the newcomer added no players to the first
    // manager.
    const size_t players = first.object().components<AudioPlayer>().size();

    // The next scene brings its own manager.
    world->beginScene("next", 1);
    auto second = world->createDetached("SoundManager (next scene)");
    auto& sm2 = second->addComponent<SoundManager>();
    // Same name but pitch 2.0, so the pitch check at the end shows whose entry is playing.
    sm2.sounds = {{"enem", 1, AudioClip::silence(1), 2.0f, {}}};
    // The reference turns empty once its object is destroyed, which is how the removal is seen
    // after the step.
    Ref<SceneObject> secondObject(world->attach(std::move(second)));
    step();

    EXPECT_FALSE(secondObject) << "the newcomer's object is destroyed";
    ASSERT_TRUE(SoundManager::instance);
    EXPECT_EQ(SoundManager::instance.get(), &first);
    EXPECT_EQ(first.object().components<AudioPlayer>().size(), players);
    EXPECT_TRUE(player("enem").isPlaying()) << "the first manager's sounds play on through the load";
    EXPECT_FLOAT_EQ(player("enem").pitch, 1.0f);
}

} // namespace
