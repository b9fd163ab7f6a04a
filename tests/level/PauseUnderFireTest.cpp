// The pause under fire on the shipped level: a hit's red flash must not keep RESUME and
// HOME from a player's tap, must draw under the pause panel, and must end while paused.
#ifdef FORMSHIFT_CONTENT_DIR
#include <gtest/gtest.h>

#include "combat/DamageManager.h"
#include "engine/core/GameTime.h"
#include "engine/input/Input.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "level/levelmanager.h"
#include "level/mygamemanager.h"
#include "menus/services/ProgressKeys.h"
#include "tests/support/ShippedSceneFixture.h"

using namespace engine;

namespace {

class PauseUnderFire : public testsupport::ShippedSceneFixture {
protected:
    void SetUp() override {
        ShippedSceneFixture::SetUp();
        progress::selectedlevel.set(1);
        ASSERT_NO_FATAL_FAILURE(loadShippedScene("gameplay"));
        step(2);
        world->findFirst<levelmanager>(true)->StartGamePlay();
        step(2);
        flow = world->findFirst<mygamemanager>(true);
        ASSERT_NE(flow, nullptr);
        flow->Startmission();
        step(2);
        flash = world->findPath("/GameCanvas/HitFlash");
        ASSERT_NE(flash, nullptr);
    }
    /// What a tap at the middle of `path` reaches: the receiver's object, or the object hit.
    SceneObject* reached(const char* path) {
        SceneObject* target = world->findPath(path);
        if (!target) return nullptr;
        const auto hit = UiSystem::hitTest(*world, screenRectOf(*target).center());
        if (!hit) return nullptr;
        GameComponent* receiver = UiSystem::receiverFor(hit->graphic->object());
        return receiver ? &receiver->object() : &hit->graphic->object();
    }
    void hitAndPause() {
        DamageManager::playerHP -= 50;
        step();
        ASSERT_TRUE(flash->activeInScene()) << "the hit shows no flash";
        flow->Paused();
        step();
        ASSERT_EQ(GameTimeScale::get(), 0.0f);
    }
    mygamemanager* flow = nullptr;
    SceneObject* flash = nullptr;
};

TEST_F(PauseUnderFire, ResumeAndHomeTakeTheTapWhileTheFlashShows) {
    ASSERT_NO_FATAL_FAILURE(hitAndPause());
    ASSERT_TRUE(flash->activeInScene());
    EXPECT_EQ(reached("/GameCanvas/PausePanel/ResumeButton"), world->findPath("/GameCanvas/PausePanel/ResumeButton"));
    EXPECT_EQ(reached("/GameCanvas/PausePanel/HomeButton"), world->findPath("/GameCanvas/PausePanel/HomeButton"));
    // The flash draws below the pause panel, whatever it catches.
    const auto items = UiSystem::drawList(*world);
    int flashAt = -1, panelAt = -1;
    for (int i = 0; i < int(items.size()); ++i) {
        if (&items[size_t(i)].graphic->object() == flash) flashAt = i;
        if (items[size_t(i)].graphic->object().name() == "PausePanel") panelAt = i;
    }
    ASSERT_GE(flashAt, 0);
    ASSERT_GE(panelAt, 0);
    EXPECT_LT(flashAt, panelAt);

    // A player's tap on RESUME, through the UI's hit testing.
    const ScreenRect resume = screenRectOf(*world->findPath("/GameCanvas/PausePanel/ResumeButton"));
    Input::injectTouch(5, resume.center(), TouchPhase::Began);
    Input::injectTouch(5, resume.center(), TouchPhase::Ended);
    step();
    EXPECT_FALSE(world->findPath("/GameCanvas/PausePanel")->activeInScene());
    EXPECT_EQ(GameTimeScale::get(), 1.0f);
}

TEST_F(PauseUnderFire, TheFlashEndsOnRealTimeDuringThePause) {
    ASSERT_NO_FATAL_FAILURE(hitAndPause());
    simulate(0.3f); // real seconds; the game clock stands still
    EXPECT_FALSE(flash->activeInScene());
    EXPECT_TRUE(world->findPath("/GameCanvas/PausePanel")->activeInScene());
}

} // namespace
#endif
