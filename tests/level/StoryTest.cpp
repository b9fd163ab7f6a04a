/*
 * Plays the level's opening cutscene and checks what is shown, and where it stands, at chosen
 * moments. Intro starts the level in SetUp(), and the run() times add up within a test, so each
 * check depends on the seconds run before it. One test follows the timeline until the players
 * appear; the others call skipIntro() partway and run on past the moments at which later steps
 * would have happened.
 */
#include <gtest/gtest.h>

#include "tests/level/LevelScene.h"

using namespace engine;

namespace leveltest {
namespace {

class Intro : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        start();
    }
    // False means every object is switched off by its own flag; an empty list gives false too.
    bool any(const std::vector<SceneObject*>& objects) const {
        for (auto* o : objects)
            if (o->activeSelf()) return true;
        return false;
    }
};

TEST_F(Intro, RunsItsTimelineAndHandsOverToThePlayers) {
    // The checks sit 0.2 s either side of an event: at 14.8 s the object has yet to reach x =
    // -82.4, at 15.2 s it is there. Later pairs bracket 22 s and 29 s the same way.
    run(14.8f);
    EXPECT_GT(flyObject->localPosition().x, -82.4f);
    run(0.4f); // 15.2
    EXPECT_FLOAT_EQ(flyObject->localPosition().x, -82.4f);
    EXPECT_FALSE(any(runners));
    run(6.6f); // 21.8
    EXPECT_GT(flyObject->localPosition().y, -35.0f);
    run(0.4f); // 22.2
    EXPECT_FLOAT_EQ(flyObject->localPosition().y, -35.0f);
    EXPECT_TRUE(runners[0]->activeSelf() && runners[1]->activeSelf());
    run(6.6f); // 28.8
    EXPECT_FALSE(any(runners));
    EXPECT_FLOAT_EQ(runners[1]->localPosition().x, -90.0f);
    EXPECT_FALSE(skipPanel->activeSelf());
    run(0.4f); // 29.2
    EXPECT_TRUE(skipPanel->activeSelf());
    EXPECT_FALSE(storyPanel->activeSelf());
    EXPECT_FALSE(storyPlayers->activeSelf());
    run(0.2f);
    EXPECT_FLOAT_EQ(storyCamera->localPosition().y, 33.0f);
    EXPECT_FLOAT_EQ(storyCamera->localPosition().x, 3.38f);
    run(1.8f); // 31.2
    EXPECT_TRUE(storyPlayers->activeSelf());
    EXPECT_FALSE(any(robots));
    const Vec3 e = storyCamera->localEulerAngles();
    EXPECT_NEAR(e.x, 20.0f, 0.01f);
    EXPECT_NEAR(e.y, 180.0f, 0.01f);
}

// Skipping freezes the cutscene where it stands: nothing it would still do happens later.
TEST_F(Intro, SkippingDuringTheCameraSwingFreezesIt) {
    run(30.0f);
    ASSERT_TRUE(skipPanel->activeSelf());
    skipIntro();
    const Vec3 frozen = storyCamera->localEulerAngles();
    run(20.0f);
    EXPECT_FALSE(storyPlayers->activeSelf());
    EXPECT_TRUE(robots[0]->activeSelf());
    EXPECT_EQ(storyCamera->localEulerAngles(), frozen);
}

TEST_F(Intro, SkippingWhileTheAnimalsRunDropsTheSwingStillToCome) {
    run(25.0f);
    ASSERT_TRUE(runners[0]->activeSelf());
    skipIntro();
    // Read after the skip, so later movement would show as a difference. The 20 s that follow end
    // at 45 s, well past the 29 s mark where an unskipped intro has switched storyPanel off.
    const float x = runners[0]->localPosition().x;
    run(20.0f);
    EXPECT_FALSE(skipPanel->activeSelf());
    EXPECT_TRUE(storyPanel->activeSelf());
    EXPECT_FLOAT_EQ(runners[0]->localPosition().x, x);
    EXPECT_TRUE(runners[0]->activeSelf()); // frozen mid-run, hidden with the story
}

} // namespace
} // namespace leveltest
