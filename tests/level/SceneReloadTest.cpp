// Scene-wide instances after a scene change made by the game's own buttons: a level that
// reloads itself (Restart, the success panel's next), a trip through the menu, the race's
// and the air battle's retry. Each instance must answer as the one of the new scene.
#ifdef FORMSHIFT_CONTENT_DIR
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "combat/air/AirBattle.h"
#include "combat/air/GameManager.h"
#include "combat/enemycounter.h"
#include "forms/vehicles/PlayersHandler.h"
#include "level/levelmanager.h"
#include "level/mygamemanager.h"
#include "menus/MainMenu.h"
#include "menus/services/ProgressKeys.h"
#include "menus/services/SoundManager.h"
#include "minigame/UiManager.h"
#include "tests/support/ShippedSceneFixture.h"

using namespace engine;

namespace {

class SceneReload : public testsupport::ShippedSceneFixture {
protected:
    void SetUp() override {
        ShippedSceneFixture::SetUp();
        progress::selectedlevel.set(1);
    }
    /// Runs `press` inside a frame, as a button press is, then the frames the load takes.
    void pressAndLoad(std::function<void()> press, const std::string& scene) {
        const int before = world->sceneLoads();
        press();
        for (int i = 0; i < 30 && world->sceneLoads() == before; ++i) step();
        ASSERT_EQ(world->sceneName(), scene);
        step(3); // the new scene's first frames
    }
    /// Every scene-wide instance of a level is the live one of this scene.
    void expectLevelInstances(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(levelmanager::instance);
        EXPECT_EQ(levelmanager::instance.get(), world->findFirst<levelmanager>(true));
        EXPECT_TRUE(enemycounter::instance);
        EXPECT_EQ(enemycounter::instance.get(), world->findFirst<enemycounter>(true));
        EXPECT_TRUE(PlayersHandler::_instance);
        EXPECT_EQ(PlayersHandler::_instance.get(), world->findFirst<PlayersHandler>(true));
        for (const auto& line : Log::lines()) EXPECT_EQ(line.find("MissingReference"), std::string::npos) << line;
    }
    /// Past the intro and the briefing: the level's opponents are out.
    void startLevel() {
        need<levelmanager>().StartGamePlay();
        step(2);
        need<mygamemanager>().Startmission();
        step(3);
    }
    template <class T>
    T& need() {
        T* c = world->findFirst<T>(true);
        if (!c) throw std::runtime_error("no component in the scene");
        return *c;
    }
};

TEST_F(SceneReload, LevelInstancesAnswerAfterRestartNextAndTheMenu) {
    ASSERT_NO_FATAL_FAILURE(loadShippedScene("gameplay"));
    step(3);
    startLevel();
    expectLevelInstances("first load");

    ASSERT_NO_FATAL_FAILURE(pressAndLoad([&] { need<mygamemanager>().Restart(); }, "gameplay"));
    startLevel();
    expectLevelInstances("after Restart");

    ASSERT_NO_FATAL_FAILURE(pressAndLoad([&] { need<mygamemanager>().Next1(); }, "gameplay"));
    startLevel();
    EXPECT_EQ(progress::selectedlevel.get(), 2);
    expectLevelInstances("after next");

    ASSERT_NO_FATAL_FAILURE(pressAndLoad([&] { need<mygamemanager>().Home(); }, "mainmenu"));
    ASSERT_NO_FATAL_FAILURE(pressAndLoad([&] { need<MainMenu>().startmission(); }, "gameplay"));
    startLevel();
    expectLevelInstances("after the menu");
}

TEST_F(SceneReload, TheRaceAndTheAirBattleAnswerAfterTheirRetry) {
    ASSERT_NO_FATAL_FAILURE(loadShippedScene("LifeGame"));
    step(3);
    ASSERT_NO_FATAL_FAILURE(pressAndLoad([&] { need<UiManager>().btn_retry(); }, "LifeGame"));
    EXPECT_TRUE(UiManager::instance);
    EXPECT_EQ(UiManager::instance.get(), world->findFirst<UiManager>(true));
    EXPECT_TRUE(SoundManager::instance);

    ASSERT_NO_FATAL_FAILURE(pressAndLoad([&] { SceneLoader::loadScene("airbattle"); }, "airbattle"));
    GameManager* first = world->findFirst<GameManager>(true);
    ASSERT_NE(first, nullptr);
    Ref<GameManager> old(first);
    ASSERT_NO_FATAL_FAILURE(pressAndLoad([&] { need<AirBattle>().Retry(); }, "airbattle"));
    EXPECT_FALSE(old);
    GameManager* now = world->findFirst<GameManager>(true);
    ASSERT_NE(now, nullptr);
    now->AddScore(10);
    EXPECT_EQ(now->Score, 10);
    for (const auto& line : Log::lines()) EXPECT_EQ(line.find("MissingReference"), std::string::npos) << line;
}

} // namespace
#endif
