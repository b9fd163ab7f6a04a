// The enemy list that brings opponents in one after another, and the spawner's population.
#include <gtest/gtest.h>

#include "combat/Spawner.h"
#include "combat/DeadTime.h"
#include "combat/WeaponScript.h"
#include "engine/kits/launcher/MissileLauncher.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "tests/combat/CombatFixture.h"

using namespace engine;

namespace {

// Checks how opponents enter the fight, both from the fixed enemy list and from a Spawner that
// keeps a population up. The list tests call deadcounter directly and compare the counter and the
// active flags. The spawner tests give it a template, count frames until a copy appears, then
// kill, destroy or time out that copy and look at what replaces it. Templates that build drones
// and bombs show recycling: the same object must come back with its starting state restored, and
// the number of objects in the world must not grow with each round.
struct ListCase {
    const char* name;
    int length;
    int deaths;
    int counter;
    std::vector<bool> active; ///< activeSelf of each listed enemy afterwards (dead ones are gone)
};

class EnemyList : public combattest::CombatFixture, public ::testing::WithParamInterface<ListCase> {};

// No enemy is hit here, so those already brought in stay active and only the arrival of the next
// is seen. The counter stops at the last index: with three enemies, five deaths leave it at 2, and
// with one enemy it stays at 0.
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
    // The interval is counted in frames, not seconds. The position (10, 0, -4) is the centre from
    // which the tests work out where a copy should land. Nothing is spawned before the first step,
    // so a test can still replace the template after this call.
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

// With an interval of 3 the crate appears in the third frame and timeSpawn returns to 0. While the
// population is full the count goes on to 40, so after the loss the next frame is already past the
// interval and refills at once.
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

// An interval of 0 falls back to ten frames: nothing after nine, a crate after the tenth. With
// radiun 4 the offsets run from -4 to 3, so x lies in 6 to 13 and z in -8 to -1.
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

/// A drone as a wave brings it: 300 hit points, a gun with a magazine of 3, a wreck to leave.
class DroneTemplate : public engine::TemplateAsset {
public:
    // The wreck is a replaceable member so that a test can supply one with a timer. It has to be
    // set before the spawner's first frame, when the copies are built.
    std::shared_ptr<engine::TemplateAsset> wreck = std::make_shared<combattest::CodeTemplate>("DroneWreck");
    std::unique_ptr<SceneObject> build(World& w) const override {
        auto o = w.createDetached("Drone");
        o->setTag("Drone");
        o->setActive(false);
        auto& d = o->addComponent<DamageManager>();
        // These are the values a recycled drone must return to: 300 hit points here and 3 rounds
        // in the magazine below.
        d.HP = 300;
        d.Effect = wreck;
        auto& gun = o->addComponent<MissileLauncher>();
        gun.magazine = 3;
        gun.fireInterval = 0;
        return o;
    }
};

// Each round uses up part of one drone, a round fired and all its hit points, then checks that the
// same object returns with both restored. The second drone stays alive, so the resting copy is the
// one free to fill the gap.
TEST_F(SpawnerTest, ARecycledDroneComesBackWholeAndThePoolNeverGrows) {
    enemyList(1); // the roster a death reports to
    Spawner& s = spawner(3, 2, 0);
    // The crate template set by the helper is replaced before the first step, so the whole pool is
    // built from drones.
    s.Objectman = std::make_shared<DroneTemplate>();
    step();
    ASSERT_EQ(s.pool().size(), 2u) << "the whole population is made at the first frame";
    for (const auto& copy : s.pool()) {
        EXPECT_FALSE(copy->activeSelf());
        EXPECT_GT(copy->component<MissileLauncher>()->tracers().size(), 0) << "rounds built before the first spawn";
    }
    EXPECT_EQ(countNamed("DroneWreck"), 2) << "each copy's wreck is made with it";

    for (int round = 0; round < 4; ++round) {
        // Eight frames cover two intervals of 3, enough for both drones to be out before the round
        // begins.
        step(8);
        ASSERT_EQ(world->findAllWithTag("Drone").size(), 2u) << "round " << round;
        SceneObject* drone = world->findWithTag("Drone");
        auto& gun = *drone->component<MissileLauncher>();
        auto& health = *drone->component<DamageManager>();
        EXPECT_EQ(health.HP, 300) << "round " << round;
        EXPECT_FALSE(health.dead());
        EXPECT_EQ(gun.ammo(), 3) << "round " << round;
        EXPECT_TRUE(gun.shoot());
        EXPECT_EQ(gun.ammo(), 2);
        // The first hit leaves 300 - 120 = 180 and the second takes more than that, so the drone
        // dies on the second hit and pays once. Four rounds give the 2000 coins checked at the
        // end.
        health.ApplyDamage(120, player);
        health.ApplyDamage(200, player);
        ASSERT_TRUE(health.dead());
        EXPECT_FALSE(drone->activeSelf());
        EXPECT_FALSE(drone->destroyed()) << "a pooled drone rests, it is not destroyed";
        // Four frames are more than the interval of 3, so the gap left by the death has been
        // filled by now.
        step(4);
        EXPECT_EQ(world->findAllWithTag("Drone").size(), 2u) << "round " << round;
        EXPECT_TRUE(drone->activeSelf()) << "the resting copy is the one that comes back";
        EXPECT_EQ(health.HP, 300) << "round " << round << ": full health again";
        EXPECT_EQ(gun.ammo(), 3) << "round " << round << ": a full magazine again";
        EXPECT_EQ(countNamed("Drone"), 2) << "round " << round << ": recycled, not made anew";
    }
    EXPECT_EQ(level->coins(), 4 * 500) << "every death pays as before";
}

/// A wreck that lies 0.2 s.
class TimedWreck : public engine::TemplateAsset {
public:
    std::unique_ptr<SceneObject> build(World& w) const override {
        auto o = w.createDetached("DroneWreck");
        o->setActive(false);
        o->addComponent<DeadTime>().LifeTime = 0.2f;
        return o;
    }
};

// A copy owns one wreck and shows it again at each death, as long as that wreck is at rest. If it
// is still lying from the death before, a further wreck is made so that the first is not taken
// away.
TEST_F(SpawnerTest, ARecycledDroneShowsItsRestedWreckAgainAndANewOneOnlyWhileTheFirstLies) {
    enemyList(1);
    Spawner& s = spawner(3, 1, 0);
    auto drone = std::make_shared<DroneTemplate>();
    drone->wreck = std::make_shared<TimedWreck>();
    s.Objectman = drone;
    step(4); // made, then spawned
    ASSERT_EQ(countNamed("DroneWreck"), 1);
    // The lambda returns nothing, as ASSERT_NE requires, and its closing step runs the frame after
    // the death.
    auto killDrone = [&] {
        SceneObject* d = world->findWithTag("Drone");
        ASSERT_NE(d, nullptr);
        d->component<DamageManager>()->ApplyDamage(1000, nullptr);
        step();
    };
    killDrone();
    SceneObject* wreck = world->findByName("DroneWreck");
    ASSERT_NE(wreck, nullptr) << "the wreck made with the copy is shown";
    step(20); // 0.4 s: the wreck's time is up
    EXPECT_FALSE(wreck->activeSelf());
    EXPECT_FALSE(wreck->destroyed()) << "a recycled drone's wreck rests for its next death";

    step(4);
    killDrone();
    EXPECT_TRUE(wreck->activeSelf()) << "shown again";
    EXPECT_EQ(countNamed("DroneWreck"), 1);

    // One frame inside killDrone and these four make 0.1 s, half of the wreck's 0.2 s, while the
    // drone needs only 3 frames to return. It therefore dies again with its first wreck still
    // showing.
    step(4); // back within the 0.2 s the wreck lies
    killDrone();
    EXPECT_TRUE(wreck->activeSelf());
    EXPECT_EQ(countNamed("DroneWreck"), 2) << "a death while the first still lies leaves one of its own";
}

/// A bomb of a bombardment zone: spins as it falls, bursts at its first contact, hidden 1 s
/// after it came in.
class BombTemplate : public engine::TemplateAsset {
public:
    std::unique_ptr<SceneObject> build(World& w) const override {
        auto o = w.createDetached("Bomb");
        o->setTag("Bomb");
        o->setActive(false);
        // Without gravity the bomb does not fall onto anything by itself, so the contact in the
        // test is the one it calls directly.
        o->addComponent<RigidBody>().useGravity = false;
        auto& bomb = o->addComponent<WeaponScript>();
        bomb.activated = true;
        bomb.rotationSpeed = 90;
        // The burst is not a child of the bomb, so hiding the bomb does not hide it. It has to be
        // put away separately when the bomb is thrown again.
        SceneObject& burst = w.createObject("Burst"); // the bomb's own, beside it
        burst.setActive(false);
        bomb.explosion = Ref<SceneObject>(burst);
        o->addComponent<DeadTime>().LifeTime = 1.0f;
        return o;
    }
};

// A contact clears activated and shows the burst, and the next throw must undo both. The contact
// passed in is empty, since only its arrival matters here.
TEST_F(SpawnerTest, AHiddenBombIsThrownAgainSpinningWithItsBurstPutAway) {
    Spawner& s = spawner(1, 1, 0);
    s.Objectman = std::make_shared<BombTemplate>();
    step(2);
    SceneObject* bomb = world->findWithTag("Bomb");
    ASSERT_NE(bomb, nullptr);
    auto& script = *bomb->component<WeaponScript>();
    script.onContact(Contact{});
    EXPECT_FALSE(script.activated);
    EXPECT_TRUE(script.explosion->activeSelf());
    simulate(1.1f); // hidden by its timer, then at once thrown again
    ASSERT_TRUE(bomb->activeSelf()) << "the same copy comes back";
    EXPECT_FALSE(bomb->destroyed());
    EXPECT_TRUE(script.activated) << "spinning again";
    EXPECT_FALSE(script.explosion->activeSelf()) << "its burst put away";
    EXPECT_EQ(countNamed("Bomb"), 1);
    // Together with the 1.1 s before, this is more than two lifetimes of 1.0 s, so one copy has to
    // serve several throws without a second being made.
    simulate(1.0f);
    EXPECT_EQ(countNamed("Bomb"), 1) << "its timer starts over with each throw, and the pool stays one";
    EXPECT_EQ(world->findAllWithTag("Bomb").size(), 1u);
}

} // namespace
