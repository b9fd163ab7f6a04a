// The shipped level's music: the season's calm theme, the tense one in the red last minute,
// the stingers at the end; and a level start that decodes no sound on the main thread.
#ifdef FORMSHIFT_CONTENT_DIR
#include <gtest/gtest.h>

#include "app/Systems.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/AssetCache.h"
#include "engine/core/SettingsStore.h"
#include "level/TimeController.h"
#include "level/levelmusic.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

// Unlike the tests on the hand-built scene, these load the shipped gameplay scene. Loading is a
// helper and not part of SetUp, because each test has to choose its level first.
class LevelMusic : public testsupport::WorldFixture {
protected:
    void load(int level) {
        SettingsStore::reset();
        // The level must be in the store before the scene loads: its components read it while they
        // start, and the season's theme follows from it.
        SettingsStore::setInt("selectedlevel", level);
        registerAllComponents();
        EngineOptions options;
        options.headless = true;
        options.contentDir = FORMSHIFT_CONTENT_DIR;
        installAllSystems(*world, options);
        AssetCache::clear();
        AssetCache::setContentRoot(FORMSHIFT_CONTENT_DIR);
        SceneLoader::reset();
        ASSERT_TRUE(SceneLoader::readBuildList());
        // Taken just before the load, so the difference covers only what loading the scene and
        // running its first frame decode.
        decodesBefore = AudioClip::wholeDecodes();
        std::string error;
        ASSERT_TRUE(SceneLoader::loadNow(*world, "gameplay", error)) << error;
        step();
        music = world->findFirst<levelmusic>(true);
        ASSERT_NE(music, nullptr);
    }
    void TearDown() override {
        // The loader and the cache are emptied while the world still exists, and the store goes
        // last, so no level number reaches the next test.
        SceneLoader::reset();
        AssetCache::clear();
        WorldFixture::TearDown();
        SettingsStore::reset();
    }
    // Gives an empty string for a missing player or clip, so a comparison with a path fails with a
    // readable message instead of crashing.
    static std::string clipOf(AudioPlayer* p) { return p && p->clip ? AssetCache::pathOf(p->clip.get()) : ""; }
    levelmusic* music = nullptr;
    int decodesBefore = 0;
};

TEST_F(LevelMusic, TheFirstFrameDecodesNoSoundWhole) {
    load(1);
    EXPECT_EQ(AudioClip::wholeDecodes(), decodesBefore) << "clips are read by their headers; music and lines stream";
    EXPECT_TRUE(music->calmPlayer()->isPlaying());
}

struct SeasonCase {
    int level;
    const char* calm;
};
class LevelSeasons : public LevelMusic, public ::testing::WithParamInterface<SeasonCase> {};

TEST_P(LevelSeasons, EachSeasonPlaysItsOwnTheme) {
    load(GetParam().level);
    EXPECT_EQ(clipOf(music->calmPlayer()), GetParam().calm);
    EXPECT_EQ(AudioMixer::get().settings(music->calmPlayer()->voice())->bus, AudioBus::Music);
}
// Levels 10 and 11 sit on both sides of a season change, while 30 and 40 are the last levels of
// seasons 3 and 4.
INSTANTIATE_TEST_SUITE_P(Level, LevelSeasons,
                         ::testing::Values(SeasonCase{1, "audio/music/season1_calm.ogg"},
                                           SeasonCase{10, "audio/music/season1_calm.ogg"},
                                           SeasonCase{11, "audio/music/season2_calm.ogg"},
                                           SeasonCase{30, "audio/music/season3_calm.ogg"},
                                           SeasonCase{40, "audio/music/season4_calm.ogg"}),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

TEST_F(LevelMusic, TheRedLastMinuteCrossFadesIntoTheTenseThemeOnTheBeat) {
    load(12);
    auto* clock = world->findFirst<TimeController>(true);
    ASSERT_NE(clock, nullptr);
    TimeController::starttimer = true;
    // Ten short frames cannot bring 61 seconds down to the 60 second limit, even with the timer
    // running.
    clock->timeToCompleteLevel = 61.0f;
    step(10);
    EXPECT_FALSE(music->tenseNow()) << "still a white clock";
    clock->timeToCompleteLevel = 59.0f; // red (the mission panel may hold game time)
    step();
    ASSERT_TRUE(music->tenseNow());
    EXPECT_EQ(clipOf(music->tensePlayer()), "audio/music/season2_tense.ogg");
    EXPECT_TRUE(music->tensePlayer()->isPlaying());
    EXPECT_TRUE(music->calmPlayer()->isPlaying()) << "a cross-fade, not a cut";
    EXPECT_NEAR(music->tensePlayer()->time(), music->calmPlayer()->time(), 0.05f) << "the two keep the beat";
    // The extra 0.1 s lets the last frame of the fade finish, after which the calm player must
    // have stopped and the tense one must have reached the full music volume.
    simulate(music->fadeSeconds + 0.1f);
    EXPECT_FALSE(music->calmPlayer()->isPlaying());
    EXPECT_NEAR(music->tensePlayer()->volume, music->volume, 1e-4f);
}

TEST_F(LevelMusic, AResultPanelCutsTheMusicForItsStinger) {
    load(3);
    ASSERT_TRUE(music->failpanel);
    // Showing the panel is the whole signal here: no failure call is made, so the music has to
    // notice the active panel by itself in the next frame.
    music->failpanel->setActive(true);
    step();
    EXPECT_TRUE(music->ended());
    EXPECT_FALSE(music->calmPlayer()->isPlaying());
    EXPECT_EQ(clipOf(music->stingerPlayer()), "audio/music/failure.ogg");
    EXPECT_TRUE(music->stingerPlayer()->isPlaying());
    simulate(5.0f);
    EXPECT_FALSE(music->stingerPlayer()->isPlaying()) << "a stinger plays once";
}

} // namespace
#endif
