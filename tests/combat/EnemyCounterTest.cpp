// The enemy list that brings opponents in one after another, and the spawner's population.
#include <gtest/gtest.h>

#include "combat/Spawner.h"
#include "tests/combat/CombatFixture.h"

using namespace engine;

namespace {

struct ListCase {
    const char* name;
    int length;
    int deaths;
    int counter;
    std::vector<bool> active; ///< activeSelf of each listed enemy afterwards (dead ones are gone)
};

class EnemyList : public combattest::CombatFixture, public ::testing::WithParamInterface<ListCase> {};

TEST_P(EnemyList, EachDeathBringsInTheNextUntilTheListIsUsedUp) {
    const ListCase& c = GetParam();
    enemycounter& list = enemyList(c.length);
    step();
    EXPECT_EQ(enemycounter::instance.get(), &list);
    for (int i = 0; i < c.deaths; ++i) list.deadcounter();
    EXPECT_EQ(list.counter, c.counter);
    for (int i = 0; i < c.length; ++i) EXPECT_EQ(enemies[size_t(i)]->activeSelf(), c.active[size_t(i)]) << "enemy " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyList,
                         ::testing::Values(ListCase{"oneAtStart", 1, 0, 0, {true}},
                                           ListCase{"oneNeverMoves", 1, 3, 0, {true}},
                                           ListCase{"threeAtStart", 3, 0, 0, {true, false, false}},
                                           ListCase{"threeFirstDeath", 3, 1, 1, {true, true, false}},
                                           ListCase{"threeSecondDeath", 3, 2, 2, {true, true, true}},
                                           ListCase{"threeLaterDeaths", 3, 5, 2, {true, true, true}}),
                         [](const auto& info) { return std::string(info.param.name); });

class SpawnerTest : public combattest::CombatFixture {
protected:
    Spawner& spawner(int interval, float population, int radius) {
        SceneObject& o = world->createObject("Spawner");
        o.setPosition(Vec3(10, 0, -4));
        auto& s = o.addComponent<Spawner>();
        s.Objectman = std::make_shared<combattest::CodeTemplate>("Crate", "Crate");
        s.timeSpawnMax = interval;
        s.enemyCount = population;
        s.radiun = radius;
        return s;
    }
};

TEST_F(SpawnerTest, CountsFramesAndTopsThePopulationUpInTheFrameAfterALoss) {
    Spawner& s = spawner(3, 1, 0);
    step(2);
    EXPECT_EQ(world->findWithTag("Crate"), nullptr);
    step();
    SceneObject* crate = world->findWithTag("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->position(), Vec3(10, 20, -4)) << "radiun 0: straight above, 20 up";
    EXPECT_GE(crate->localScale().x, 5.0f);
    EXPECT_LE(crate->localScale().x, 19.0f);
    EXPECT_FLOAT_EQ(crate->localScale().y, 1.0f);
    EXPECT_EQ(s.timeSpawn, 0);

    step(40); // full: frames keep counting
    EXPECT_EQ(s.timeSpawn, 40);
    EXPECT_EQ(world->findAllWithTag("Crate").size(), 1u);
    world->destroyNow(*crate);
    step();
    EXPECT_EQ(world->findAllWithTag("Crate").size(), 1u) << "long past the interval: at once";
}

TEST_F(SpawnerTest, ACopyLandsInsideTheSquareAndTheDefaultIntervalIsTenFrames) {
    spawner(0, 5, 4);
    step(9);
    EXPECT_EQ(world->findWithTag("Crate"), nullptr);
    step();
    SceneObject* crate = world->findWithTag("Crate");
    ASSERT_NE(crate, nullptr);
    const Vec3 p = crate->position();
    EXPECT_GE(p.x, 10 - 4);
    EXPECT_LE(p.x, 10 + 3);
    EXPECT_GE(p.z, -4 - 4);
    EXPECT_LE(p.z, -4 + 3);
}

} // namespace
