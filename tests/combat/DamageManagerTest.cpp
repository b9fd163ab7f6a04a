// Hit points, death and rewards: the shared pool of the player's forms, the guards of a hit,
// the bars, and what each kind of death leaves behind.
#include <gtest/gtest.h>

#include "combat/DamageManager.h"
#include "combat/RewardBurst.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/kits/path/PathFollower.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/UiSlider.h"
#include "tests/combat/CombatFixture.h"

using namespace engine;
using combattest::CodeTemplate;

namespace {

// Puts hits through ApplyDamage and checks what they leave behind: hit points, bars, fire,
// credits, the enemy list and the objects still in the world. A typical test builds its
// damageables, steps once so they run their first frame, then hits them with or without a killer.
// Delayed effects are reached with simulate, often once just short of the delay and once just past
// it. The player's hit points are a static pool shared by the forms, so tests that depend on its
// value set it before that first step. The level and the enemy list are the fixture's, and they
// record payments and progress.
class DamageManagerTest : public combattest::CombatFixture {
protected:
    // The active flag is set last, after the bar is linked, so a form made inactive is complete
    // but has not run its first frame. It takes its maximum from the pool only once it is switched
    // on.
    DamageManager& playerForm(const std::string& name, bool active = true) {
        DamageManager& d = damageable(name, "Player");
        auto& bar = d.object().addComponent<UiSlider>();
        bar.maxValue = 3000;
        bar.value = 3000;
        d.healthbar = Ref<UiSlider>(bar);
        d.object().setActive(active);
        return d;
    }
    // The particle system sits on a child of the damageable and is linked through OnFireParticle,
    // the reference a hit uses to start the fire. Call this before the first step, since that
    // frame also stops the flames.
    ParticleSystem& fire(DamageManager& d) {
        SceneObject& f = world->createObject("Fire", &d.object());
        auto& p = f.addComponent<ParticleSystem>();
        d.OnFireParticle = Ref<ParticleSystem>(p);
        return p;
    }
};

// The pool goes 3000 - 1000 = 2000 while the car is still inactive, so the car starts with 2000 as
// its maximum. Its fire threshold is then 1000: a hit of 999 leaves 1001 and no fire, and 2 more
// leave 999, which is below it.
TEST_F(DamageManagerTest, PlayerFormsDrawOnOnePoolAndALateFormTakesTheCurrentPoolAsItsMaximum) {
    DamageManager::playerHP = 3000;
    DamageManager& robot = playerForm("Robot");
    DamageManager& car = playerForm("Car", false);
    ParticleSystem& carFire = fire(car);
    step();
    EXPECT_EQ(robot.HPmax, 3000);

    robot.ApplyDamage(1000, nullptr);
    EXPECT_EQ(DamageManager::playerHP, 2000);
    EXPECT_FLOAT_EQ(robot.healthbar->value, 2000);

    // Activation alone is not enough for the check that follows: the step gives the car the frame
    // in which HPmax is taken from the pool.
    car.object().setActive(true);
    step();
    EXPECT_EQ(car.HPmax, 2000); // its fire threshold is half of that: 1000
    car.ApplyDamage(999, nullptr);
    EXPECT_EQ(DamageManager::playerHP, 1001);
    EXPECT_FALSE(carFire.isEmitting());
    car.ApplyDamage(2, nullptr);
    EXPECT_TRUE(carFire.isEmitting());
}

// hp and playerHP are the values before one hit of 30 points, and expectedHP is the target's value
// after it. An expectedHP equal to hp means the hit was refused.
struct GuardCase {
    const char* name;
    int hp;
    int playerHP;
    int expectedHP;
};

class HitGuard : public DamageManagerTest, public ::testing::WithParamInterface<GuardCase> {};

// Two values can refuse a hit, the target's own HP and the player's pool, and both do so only
// below zero. With the pool at 0 the target drops from 100 to 70; with the pool at -1 it keeps its
// 100; a target at -5 stays at -5.
TEST_P(HitGuard, BelowZeroBlocksEveryHitAndExactlyZeroDoesNot) {
    const GuardCase& c = GetParam();
    DamageManager::playerHP = c.playerHP;
    DamageManager& enemy = damageable("Target", "Extra", c.hp);
    step();
    enemy.ApplyDamage(30, nullptr);
    EXPECT_EQ(enemy.HP, c.expectedHP);
}

INSTANTIATE_TEST_SUITE_P(Cases, HitGuard,
                         ::testing::Values(GuardCase{"healthy", 100, 3000, 70},
                                           GuardCase{"playerAtExactlyZero", 100, 0, 70},
                                           GuardCase{"playerBelowZero", 100, -1, 100},
                                           GuardCase{"targetBelowZero", -5, 3000, -5}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first hit leaves HP at exactly 0, which the below-zero guard lets through, so the second hit
// has to be stopped by the death itself. A repeated death would move the counter to 2, pay 1000
// instead of 500 and bring in the third enemy.
TEST_F(DamageManagerTest, ADeathAtExactlyZeroHappensOnce) {
    DamageManager::playerHP = 3000;
    enemycounter& list = enemyList(3);
    step();
    auto& first = *enemies[0]->component<DamageManager>();
    first.ApplyDamage(100, player); // exactly 0
    first.ApplyDamage(100, player); // a second round in the same frame
    EXPECT_EQ(first.HP, 0);
    EXPECT_EQ(list.counter, 1) << "a second death would skip an enemy of the list";
    EXPECT_EQ(level->coins(), 500);
    EXPECT_FALSE(enemies[2]->activeSelf());
}

// The width loses damage / 300: a hit of 100 takes it from 1 to 1 - 0.3333 = 0.6667, while the
// height stays 1. The fire test is strict, so 900 - 400 = 500 leaves the flames off and 499 lights
// them.
TEST_F(DamageManagerTest, TheBarShrinksBy300PointsAWidthAndFireStartsBelowHalf) {
    DamageManager& enemy = damageable("Soldier", "Enemy", 1000);
    SceneObject& bar = world->createObject("Bar", &enemy.object());
    enemy.enemybar = Ref<SceneObject>(bar);
    ParticleSystem& flames = fire(enemy);
    enemyList(1);
    step();
    EXPECT_FALSE(flames.isEmitting()) << "stopped at the first frame";

    enemy.ApplyDamage(100, nullptr);
    EXPECT_EQ(enemy.HP, 900);
    EXPECT_NEAR(bar.localScale().x, 0.6667f, 1e-3f);
    EXPECT_FLOAT_EQ(bar.localScale().y, 1.0f);
    enemy.ApplyDamage(400, nullptr);
    EXPECT_FALSE(flames.isEmitting()) << "500 is not below half of 1000";
    enemy.ApplyDamage(1, nullptr);
    EXPECT_TRUE(flames.isEmitting());
}

// Death works in two stages. At once the next enemy comes in, the coins are credited and the enemy
// and its listed parts are hidden; about 0.2 s later the burst appears and the hidden objects are
// destroyed.
TEST_F(DamageManagerTest, AnEnemyBringsTheNextInPaysAndGoesWithTheBurst) {
    enemycounter& list = enemyList(2);
    step();
    ASSERT_TRUE(enemies[0]->activeSelf());
    // The gun is created in the world and not under the enemy, so hiding or destroying the enemy
    // would not take it along. It goes only because it is listed in robo.
    SceneObject& extraPart = world->createObject("Gun");
    auto& first = *enemies[0]->component<DamageManager>();
    first.robo.push_back(Ref<SceneObject>(extraPart));

    first.ApplyDamage(150, player);
    EXPECT_EQ(list.counter, 1);
    EXPECT_TRUE(enemies[1]->activeInScene());
    EXPECT_EQ(level->credits, std::vector<int>{500});
    EXPECT_FALSE(enemies[0]->activeSelf());
    EXPECT_FALSE(extraPart.activeSelf());
    EXPECT_FALSE(burst->activeSelf());

    // countNamed includes inactive objects, so a count of 1 here shows that the enemy is hidden
    // but not yet destroyed. The next 0.12 s bring the total to 0.22 s, past the delay.
    simulate(0.1f);
    EXPECT_EQ(countNamed("Enemy1"), 1);
    simulate(0.12f);
    EXPECT_TRUE(burst->activeSelf()) << "the burst restarts 0.2 s after the death";
    step();
    EXPECT_EQ(countNamed("Enemy1"), 0);
    EXPECT_EQ(countNamed("Gun"), 0);
}

// The level hands out its bursts in turn and moves each to the place it is given. With a single
// shared burst, the second death would pull the coins away from the first enemy's position.
TEST_F(DamageManagerTest, EachKillShowsItsOwnCoinBurstWhereTheEnemyDied) {
    enemyList(3);
    step();
    auto& first = *enemies[0]->component<DamageManager>();
    first.ApplyDamage(100, player); // at (0, 0, 20); brings in the second, at (10, 0, 20)
    // A gap of 0.1 s is shorter than the 0.2 s delay, so the second enemy dies while the first
    // burst is still waiting. The 0.3 s that follow carry both past their delay.
    simulate(0.1f);
    enemies[1]->component<DamageManager>()->ApplyDamage(100, player);
    simulate(0.3f);
    EXPECT_TRUE(burst->activeSelf());
    EXPECT_TRUE(burst2->activeSelf()) << "the second kill does not take the first one's burst away";
    EXPECT_EQ(burst->position(), Vec3(0, 0, 20)) << "not at the world origin";
    EXPECT_EQ(burst2->position(), Vec3(10, 0, 20));
}

TEST_F(DamageManagerTest, TheCoinBurstLeapsHidesAndPlaysAgainFromTheStartWhenRestarted) {
    SceneObject& shown = world->createObject("Burst");
    // The burst is kept inactive while its coin is placed and showTime is set, so the leap starts
    // on activation with the rest position and duration given here.
    shown.setActive(false);
    SceneObject& coin = world->createObject("Coin", &shown);
    coin.setLocalPosition(Vec3(0.6f, 1, 0));
    auto& leap = shown.addComponent<RewardBurst>();
    leap.showTime = 1.0f;
    shown.setActive(true);
    simulate(0.5f);
    // Half of showTime has passed, so an even climb would have covered half of rise. Being above
    // that shows the climb slows down toward its end.
    EXPECT_GT(coin.localPosition().y, 1 + leap.rise * 0.5f) << "up, fast at first";
    EXPECT_GT(coin.localPosition().x, 0.6f) << "and outward";
    simulate(0.6f);
    EXPECT_FALSE(shown.activeSelf()) << "hidden once shown";
    shown.setActive(false);
    shown.setActive(true);
    // No step runs between the restart and this check, so the coins must be put back during
    // activation itself, not in the next frame.
    EXPECT_EQ(coin.localPosition(), Vec3(0.6f, 1, 0)) << "a restart starts from the coins' rest";
    EXPECT_EQ(coin.localScale(), Vec3(1));
}

// The car comes back 10 s after its death: it is still hidden at 9.9 s and active at 10.1 s. It
// starts with 1000 points but returns with HP and HPmax both at 100, a full-width bar and its path
// running again.
TEST_F(DamageManagerTest, ATrafficCarPaysHidesAndComesBackWith100PointsAgainAndAgain) {
    DamageManager& car = damageable("Taxi", "TrafficCar", 1000);
    SceneObject& bar = world->createObject("Bar", &car.object());
    car.enemybar = Ref<SceneObject>(bar);
    auto& path = car.object().addComponent<PathFollower>();
    path.points = {Vec3(0, 0, 0), Vec3(0, 0, 50)};
    step();

    car.ApplyDamage(1000, player);
    EXPECT_TRUE(car.trafficspawner);
    EXPECT_FALSE(car.object().activeSelf());
    EXPECT_TRUE(path.paused());
    EXPECT_EQ(level->credits, std::vector<int>{500});

    simulate(9.9f);
    EXPECT_FALSE(car.object().activeSelf());
    simulate(0.2f);
    EXPECT_TRUE(car.object().activeSelf());
    EXPECT_FALSE(car.trafficspawner);
    EXPECT_FALSE(path.paused());
    EXPECT_EQ(car.HP, 100);
    EXPECT_EQ(car.HPmax, 100);
    EXPECT_EQ(bar.localScale(), Vec3(1, 1, 1));

    // A hit of 100 kills only because the car came back with 100 points. The second credit also
    // shows that the return cleared the earlier death, which would otherwise block this one.
    car.ApplyDamage(100, player);
    EXPECT_EQ(level->credits, (std::vector<int>{500, 500}));
}

// A player who stands still never wins: traffic wrecked in the enemies' crossfire, an enemy
// under a falling bomb, a death with no killer all do what a death does but pay nothing.
struct UnpaidCase {
    const char* name;
    // The tag also picks the victim: "Enemy" takes the first enemy of the list, while another tag
    // gets a new damageable with 100 points.
    const char* tag;
    bool killerIsAnEnemy; ///< else no killer at all
};

class UnpaidDeath : public DamageManagerTest, public ::testing::WithParamInterface<UnpaidCase> {};

TEST_P(UnpaidDeath, ADeathThePlayerDidNotCausePaysNothingButStillHappens) {
    const UnpaidCase& c = GetParam();
    enemycounter& list = enemyList(2);
    SceneObject& gunner = world->createObject("Gunner");
    gunner.setTag("Enemy");
    // The hit is credited to the rifle, a child that is given no tag here. The Enemy tag is on its
    // parent, the gunner.
    SceneObject& muzzle = world->createObject("Rifle", &gunner);
    DamageManager& victim = std::string(c.tag) == "Enemy" ? *enemies[0]->component<DamageManager>()
                                                         : damageable("Taxi", c.tag, 100);
    if (std::string(c.tag) == "TrafficCar") victim.object().addComponent<PathFollower>();
    step();
    victim.ApplyDamage(1000, c.killerIsAnEnemy ? &muzzle : nullptr);
    EXPECT_TRUE(victim.dead());
    EXPECT_FALSE(victim.object().activeSelf());
    EXPECT_TRUE(level->credits.empty()) << "an unpaid death reaches no goal";
    if (std::string(c.tag) == "Enemy") EXPECT_EQ(list.counter, 1) << "the list still moves on";
    // 0.3 s is past the 0.2 s after which a paid death shows its burst, so a burst that is still
    // hidden was never started.
    simulate(0.3f);
    EXPECT_FALSE(burst->activeSelf()) << "no coins leap out of it";
}

INSTANTIATE_TEST_SUITE_P(Cases, UnpaidDeath,
                         ::testing::Values(UnpaidCase{"trafficInTheCrossfire", "TrafficCar", true},
                                           UnpaidCase{"trafficWithNoKiller", "TrafficCar", false},
                                           UnpaidCase{"enemyShotByAnEnemy", "Enemy", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A target takes damage only when the killer is the player's, so the hits from the gunner and from
// no killer leave it at 500. The player's hits take it to 200 and then kill it, and the third
// finds it already dead.
TEST_F(DamageManagerTest, ATargetFallsOnlyToThePlayerAndReportsItsDeathOnce) {
    enemycounter& list = enemyList(1);
    DamageManager& target = damageable("FuelTank", "Target", 500);
    // A reward of 0 must skip the call to coinscount altogether: the test expects an empty credits
    // list, not one holding a 0.
    target.rewardcoins = 0;
    // Its event, seen here as a hit on a witness: the level binds its countfunt the same way.
    DamageManager& witness = damageable("Witness", "Extra", 1000);
    // The binding names the method and passes its argument as text, so each run of the event costs
    // the witness 1 point. One run leaves 999 and a second would leave 998.
    target.onPlayerKill.push_back(UiBinding{Ref<SceneObject>(witness.object()), "DamageManager", "ApplyDamage", "1"});
    SceneObject& gunner = world->createObject("Gunner");
    gunner.setTag("Enemy");
    step();

    target.ApplyDamage(1000, &gunner);
    target.ApplyDamage(1000, nullptr);
    EXPECT_EQ(target.HP, 500) << "a bomb or an enemy's round leaves a target whole";
    target.ApplyDamage(300, player);
    EXPECT_EQ(target.HP, 200);
    target.ApplyDamage(300, player);
    target.ApplyDamage(300, player);
    EXPECT_TRUE(target.dead());
    EXPECT_FALSE(target.object().activeSelf());
    EXPECT_EQ(witness.HP, 999) << "the event runs once";
    EXPECT_EQ(list.counter, 0) << "a target is not one of the enemies";
    EXPECT_TRUE(level->credits.empty());
}

// Extras have their own list and counter in enemycounter. This death has no killer and still
// advances extracounter and brings in the second extra, while the enemies' counter stays at 0.
TEST_F(DamageManagerTest, AnExtraPaysNothingAndAdvancesOnlyTheExtrasList) {
    enemycounter& list = enemyList(2);
    DamageManager& first = damageable("Extra1", "Extra", 50);
    DamageManager& second = damageable("Extra2", "Extra", 50);
    second.object().setActive(false);
    list.extras = {Ref<SceneObject>(first.object()), Ref<SceneObject>(second.object())};
    step();

    first.ApplyDamage(50, nullptr);
    EXPECT_TRUE(level->credits.empty());
    EXPECT_EQ(list.extracounter, 1);
    EXPECT_EQ(list.counter, 0);
    EXPECT_TRUE(second.object().activeSelf());
    step();
    EXPECT_EQ(countNamed("Extra1"), 0) << "gone at once, with no burst";
}

// The robot is hidden the moment the pool reaches 0, yet the failure must still be reported 2 s
// later, so that delay cannot depend on the robot being active.
TEST_F(DamageManagerTest, ThePlayersDeathFailsTheLevelTwoSecondsLaterAndLeavesAPet) {
    DamageManager::playerHP = 100;
    DamageManager& robot = playerForm("Robot");
    // A position away from the origin lets the check tell a pet placed where the player died from
    // one left at the default position.
    robot.object().setPosition(Vec3(5, 0, 7));
    robot.pets.push_back(std::make_shared<CodeTemplate>("Piggy"));
    step();

    robot.ApplyDamage(100, nullptr);
    EXPECT_FALSE(robot.object().activeSelf());
    SceneObject* pet = world->findByName("Piggy");
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->position(), Vec3(5, 0, 7));
    simulate(1.9f);
    EXPECT_EQ(level->failures, 0);
    simulate(0.2f);
    EXPECT_EQ(level->failures, 1);
    EXPECT_TRUE(Log::contains("last failllllllllllllllllllllllllll"));
    // This brings the total to 11.1 s after the death, past the pet's 10 s.
    simulate(9.0f);
    EXPECT_EQ(world->findByName("Piggy"), nullptr) << "the pet goes 10 s after it popped out";
}

// What gets compared is the order of pet names over eight deaths. Both runs must make the same
// random draws in the same order, so an extra draw that depends on leftover state would break the
// match.
TEST_F(DamageManagerTest, TheSameSeedPicksTheSameHitSoundsAndPets) {
    auto run = [this](uint64_t seed) {
        // Seeding inside the run puts the second one back at the same starting point; otherwise it
        // would go on from where the first left the generator.
        Random::seed(seed);
        std::vector<std::string> pets;
        for (int i = 0; i < 8; ++i) {
            DamageManager& e = damageable("Extra", "Extra", 10);
            e.pets = {std::make_shared<CodeTemplate>("Piggy"), std::make_shared<CodeTemplate>("Chicken")};
            step();
            e.ApplyDamage(10, nullptr);
            for (const char* name : {"Piggy", "Chicken"})
                if (SceneObject* p = world->findByName(name)) {
                    pets.push_back(name);
                    // The pet is removed at once so that the next round's search by name cannot
                    // find it again and record it twice.
                    world->destroyNow(*p);
                }
        }
        return pets;
    };
    enemyList(1);
    const auto first = run(11);
    EXPECT_EQ(run(11), first);
}

} // namespace
