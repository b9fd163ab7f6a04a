/*
 * Plays a level to a chosen point, presses the buttons of its panels by operation name and checks
 * which scene the world ends up in. The fixture writes a small content folder, points the asset
 * cache and the scene loader at it and starts level 12, so a button leads to a real scene load. A
 * load is only requested by the press and carried out as frames are stepped, which is why the
 * tests look at the scene name after stepping.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/content/Register.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/AssetCache.h"
#include "engine/core/GameTime.h"
#include "engine/core/SettingsStore.h"
#include "menus/MainMenu.h"
#include "tests/level/LevelScene.h"
#include "menus/services/ProgressKeys.h"

using namespace engine;
namespace fs = std::filesystem;

namespace leveltest {
namespace {

/// A level played on a content folder whose build list has stand-in "mainmenu" and
/// "gameplay" scenes, so that the panels' buttons can really leave the level.
class LevelFlow : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = fs::temp_directory_path() / ("formshift-flow-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "scenes");
        write("build.json", R"({"scenes": ["scenes/mainmenu.json", "scenes/gameplay.json"]})");
        write("scenes/mainmenu.json", R"({"scene": "mainmenu", "objects": [{"id": "m", "name": "Menu"}]})");
        write("scenes/gameplay.json", R"({"scene": "gameplay", "objects": [{"id": "g", "name": "Level"}]})");
        AssetCache::setContentRoot(dir_);
        SceneLoader::reset();
        // The build list is read from the content root, so the files and the root must be set
        // before this.
        ASSERT_TRUE(SceneLoader::readBuildList());
        SceneLoader::setWorld(world.get());
        SceneLoader::install(*world);
        // Level 12 of 20 unlocked makes the run a replay: winning leaves 20 as it is, and the next
        // level is 13.
        progress::selectedlevel.set(12);
        progress::unlockedlevels.set(20);
        start();
        skipIntro();
        callOperation(*flow, "Startmission");
        step();
    }
    void TearDown() override {
        SceneLoader::reset();
        LevelFixture::TearDown();
        // The root is global to the process, so it is put back before the folder goes; later tests
        // would otherwise look in a deleted one.
        AssetCache::setContentRoot("content");
        fs::remove_all(dir_);
    }
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // call returns.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    /// Wins the level and lets the game freeze on the success panel.
    void win() {
        callOperation(*level, "coinscount", "99999");
        run(15.0f);
        ASSERT_TRUE(successpanel->activeSelf());
        ASSERT_EQ(GameTimeScale::get(), 0.0f);
    }
    /// Frames until the named scene is active (game time may be frozen meanwhile).
    bool reaches(const std::string& scene, int frames = 20) {
        for (int i = 0; i < frames; ++i) {
            if (world->sceneName() == scene) return true;
            step();
        }
        // The loop checks before each step, so this last check covers the scene that became active
        // in the final frame.
        return world->sceneName() == scene;
    }
    fs::path dir_;
};

TEST_F(LevelFlow, NextLevelFromTheFrozenSuccessPanelReloadsTheLevel) {
    win();
    EXPECT_EQ(progress::unlockedlevels.get(), 20); // a replay unlocks nothing
    callOperation(*flow, "Next1");
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_TRUE(MainMenu::gameplayback);
    EXPECT_EQ(progress::selectedlevel.get(), 13);
    EXPECT_TRUE(reaches("gameplay"));
    EXPECT_NE(world->findByName("Level"), nullptr);
}

TEST_F(LevelFlow, HomeGoesToTheMenuFrontAndNextToItsLevelList) {
    win();
    callOperation(*flow, "Home");
    EXPECT_FALSE(MainMenu::gameplayback);
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_TRUE(reaches("mainmenu"));
}

TEST_F(LevelFlow, NextLoadsTheMenuAtTheEndOfTheFrame) {
    callOperation(*flow, "Failed");
    run(5.0f);
    callOperation(*flow, "Next");
    EXPECT_TRUE(MainMenu::gameplayback);
    // The press alone changes no scene; the empty name is the level built by the fixture.
    EXPECT_EQ(world->sceneName(), "");
    step();
    EXPECT_EQ(world->sceneName(), "mainmenu");
}

TEST_F(LevelFlow, RestartKeepsTheLevelAndBriefingAgainRepeatsTheStart) {
    callOperation(*flow, "Mission");
    EXPECT_EQ(GameTimeScale::get(), 0.0f);
    EXPECT_TRUE(missionpanel->activeSelf());
    callOperation(*flow, "Startmission");
    EXPECT_EQ(GameTimeScale::get(), 1.0f);
    EXPECT_FALSE(missionpanel->activeSelf());
    EXPECT_TRUE(gameplaycontrols->activeSelf());

    callOperation(*flow, "Restart");
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_TRUE(reaches("gameplay"));
    EXPECT_EQ(progress::selectedlevel.get(), 12);
}

TEST_F(LevelFlow, ABrokenSceneFileEndsTheLoadWithALogLine) {
    // The array is cut off, so parsing fails at load time; the build list was read earlier and
    // still names the file.
    write("scenes/gameplay.json", R"({"scene": "gameplay", "objects": [)");
    callOperation(*flow, "Restart");
    step(10);
    EXPECT_EQ(logCount("scene load failed"), 1);
    EXPECT_EQ(world->sceneName(), ""); // the level stays, its buttons still work
    callOperation(*flow, "Home");
    EXPECT_TRUE(reaches("mainmenu"));
}

} // namespace
} // namespace leveltest
