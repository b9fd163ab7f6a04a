#include <gtest/gtest.h>

#include "engine/core/MissingReference.h"
#include "engine/core/SceneObject.h"
#include "menus/services/LevelReport.h"
#include "menus/services/OpponentReport.h"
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

/// An enemy counter that only counts deaths.
class CountingOpponents : public engine::GameComponent, public OpponentReport {
public:
    int enemies = 0;
    int extras = 0;
    void onCreate() override { becomeLive(*this, *this); }
    void deadcounter() override { ++enemies; }
    void deadcounterextra() override { ++extras; }
};

using LiveReportTest = testsupport::WorldFixture;

TEST_F(LiveReportTest, ReachesTheLevelBeingPlayed) {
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
TEST_F(LiveReportTest, EndsWithItsComponent) {
    auto& obj = world->createObject("LevelManager");
    obj.addComponent<CountingLevel>();
    step();
    ASSERT_TRUE(LevelReport::isLive());
    world->destroyNow(obj);
    EXPECT_FALSE(LevelReport::isLive());
    EXPECT_THROW(LevelReport::live(), engine::MissingReference);
}

// Each report has its own implementer: a level with no enemy counter reports no opponent.
TEST_F(LiveReportTest, EachReportHasItsOwnImplementer) {
    world->createObject("LevelManager").addComponent<CountingLevel>();
    step();
    EXPECT_TRUE(LevelReport::isLive());
    EXPECT_FALSE(OpponentReport::isLive());
    EXPECT_THROW(OpponentReport::live().deadcounter(), engine::MissingReference);

    auto& counter = world->createObject("EnemyCounter").addComponent<CountingOpponents>();
    step();
    OpponentReport::live().deadcounter();
    OpponentReport::live().deadcounterextra();
    OpponentReport::live().deadcounter();
    EXPECT_EQ(counter.enemies, 2);
    EXPECT_EQ(counter.extras, 1);
}

} // namespace
