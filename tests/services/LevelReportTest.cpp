#include <gtest/gtest.h>

#include "engine/core/MissingReference.h"
#include "engine/core/SceneObject.h"
#include "menus/services/LevelReport.h"
#include "tests/support/WorldFixture.h"

namespace {

/// A level that only counts what it is told.
class CountingLevel : public engine::GameComponent, public LevelReport {
public:
    int coins = 0;
    int failures = 0;
    void onCreate() override { becomeLive(*this, *this); }
    void coinscount(int coinsreceived) override { coins += coinsreceived; }
    void failcall() override { ++failures; }
};

using LevelReportTest = testsupport::WorldFixture;

TEST_F(LevelReportTest, ReachesTheLevelBeingPlayed) {
    EXPECT_FALSE(LevelReport::isLive());
    EXPECT_THROW(LevelReport::live(), engine::MissingReference);

    auto& level = world->createObject("LevelManager").addComponent<CountingLevel>();
    step();
    ASSERT_TRUE(LevelReport::isLive());
    LevelReport::live().coinscount(500);
    LevelReport::live().failcall();
    EXPECT_EQ(level.coins, 500);
    EXPECT_EQ(level.failures, 1);
}

// A report after the level's scene is gone must not reach a destroyed component.
TEST_F(LevelReportTest, EndsWithItsComponent) {
    auto& obj = world->createObject("LevelManager");
    obj.addComponent<CountingLevel>();
    step();
    ASSERT_TRUE(LevelReport::isLive());
    // No step() follows, so the report has to end during the destruction itself, not on a later
    // frame.
    world->destroyNow(obj);
    EXPECT_FALSE(LevelReport::isLive());
    EXPECT_THROW(LevelReport::live(), engine::MissingReference);
}

} // namespace
