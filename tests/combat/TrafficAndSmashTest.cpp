// The traffic check that wakes nearby cars and parks far ones, and the smash that withholds
// the fire buttons.
#include <gtest/gtest.h>

#include "combat/DamageManager.h"
#include "combat/weapons.h"
#include "engine/anim/AnimationController.h"
#include "engine/kits/path/PathFollower.h"
#include "level/levelmanager.h"
#include "level/neweffects.h"
#include "level/objopener2.h"
#include "tests/combat/CombatFixture.h"

using namespace engine;

namespace {

// One run of the check. The player stands at the origin, the car on the x axis and the route point
// on the z axis, so the two distances can be chosen independently.
struct TrafficCase {
    const char* name;
    float routePoint;   ///< distance from the player to the car's route point
    float car;          ///< distance from the player to the car
    bool waiting;       ///< the car waits to respawn
    bool startActive;
    bool endActive;
};

class TrafficCheck : public combattest::CombatFixture, public ::testing::WithParamInterface<TrafficCase> {};

// Runs trafficchecker() once by hand and steps no frame, so what is read afterwards is the result
// of that single call.
TEST_P(TrafficCheck, WakesBelow80ParksBeyond120AndLeavesTheBandBetween) {
    const TrafficCase& c = GetParam();
    SceneObject& managerObject = world->createObject("Manager");
    managerObject.setActive(false);
    auto& manager = managerObject.addComponent<levelmanager>();
    auto& opener = managerObject.addComponent<objopener2>();
    SceneObject& player = world->createObject("Player");
    manager.currentplayer = Ref<SceneObject>(player);

    DamageManager& car = damageable("Taxi", "TrafficCar", 1000, Vec3(c.car, 0, 0));
    auto& path = car.object().addComponent<PathFollower>();
    path.points = {Vec3(c.car, 0, 0), Vec3(c.car, 0, 10)};
    car.trafficspawner = c.waiting;
    car.object().setActive(c.startActive);
    // A parked car has a paused path. Without this, a case that must leave a sleeping car alone
    // would find its path running and fail the check on paused().
    if (!c.startActive) path.pause();
    SceneObject& point = world->createObject("Route");
    point.setPosition(Vec3(0, 0, c.routePoint));
    // One car and one route point, each at index 0 of its list.
    opener.cars = {Ref<SceneObject>(car.object())};
    opener.paths = {Ref<SceneObject>(point)};

    opener.trafficchecker();
    EXPECT_EQ(car.object().activeSelf(), c.endActive);
    // Activity and path must change together: an awake car drives and a parked one is paused.
    EXPECT_EQ(path.paused(), !c.endActive);
    // The distance kept is the one to the route point, even where the car itself is elsewhere, as
    // with 79 against 121.
    EXPECT_FLOAT_EQ(opener.lastDistance(), c.routePoint);
    EXPECT_TRUE(opener.isInvoking("trafficchecker")) << "checks again 5 s later";
}

// 79 and 121 sit just inside the two limits, and 100 lies in the band where the car keeps the
// state it had. The case with the route point at 79 and the car at 121 shows that parking goes by
// the car's own distance. A waiting car is not woken at 79, where a car that is not waiting is.
INSTANTIATE_TEST_SUITE_P(Cases, TrafficCheck,
                         ::testing::Values(TrafficCase{"nearWakes", 79, 79, false, false, true},
                                           TrafficCase{"waitingStaysAsleepNearby", 79, 100, true, false, false},
                                           TrafficCase{"waitingAndFarIsParked", 79, 121, true, true, false},
                                           TrafficCase{"bandKeepsActive", 100, 100, false, true, true},
                                           TrafficCase{"bandKeepsAsleep", 100, 100, false, false, false},
                                           TrafficCase{"farIsParked", 130, 121, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A fixture without parameters, for the check that runs while no player is set.
class TrafficCheckBeforePlay : public combattest::CombatFixture {};

TEST_F(TrafficCheckBeforePlay, WithNoFormUnderControlLeavesTheCarsAndChecksAgain) {
    SceneObject& managerObject = world->createObject("Manager");
    managerObject.setActive(false);
    managerObject.addComponent<levelmanager>(); // currentplayer not set yet: the intro runs
    auto& opener = managerObject.addComponent<objopener2>();
    // Car and route point both lie at the origin, so distance gives no reason to leave the car
    // asleep; only the unset player does.
    DamageManager& car = damageable("Taxi", "TrafficCar", 1000, Vec3(0, 0, 0));
    car.object().addComponent<PathFollower>();
    car.object().setActive(false);
    SceneObject& point = world->createObject("Route");
    opener.cars = {Ref<SceneObject>(car.object())};
    opener.paths = {Ref<SceneObject>(point)};

    EXPECT_NO_THROW(opener.trafficchecker());
    EXPECT_FALSE(car.object().activeSelf());
    // The check schedules its own next run, so returning early without doing so would end the
    // checks for good.
    EXPECT_TRUE(opener.isInvoking("trafficchecker")) << "the check goes on once a form is driven";
}

class Smash : public combattest::CombatFixture {};

// Smash() takes the fire buttons away and GetBodyEffect() shows the effect; about 2 s later the
// effect goes and the buttons return together.
TEST_F(Smash, HidesTheFireButtonsAndBringsThemBackWithTheEffect) {
    SceneObject& robot = world->createObject("Robot");
    robot.addComponent<AnimationController>();
    auto& gear = robot.addComponent<weapons>();
    for (int i = 0; i < 2; ++i) gear.firebuttons.push_back(Ref<SceneObject>(world->createObject("Fire" + std::to_string(i))));
    SceneObject& effect = world->createObject("Dust", &robot);
    auto& smash = robot.addComponent<neweffects>();
    smash.effect1 = Ref<SceneObject>(effect);
    // The effect is created active; this frame lets the component hide it before the smash begins.
    step();
    EXPECT_FALSE(effect.activeSelf());

    smash.Smash();
    EXPECT_FALSE(gear.firebuttons[0]->activeSelf());
    EXPECT_FALSE(gear.firebuttons[1]->activeSelf());
    // No frame passes between the two calls, so the times below count from both of them.
    smash.GetBodyEffect();
    EXPECT_TRUE(effect.activeSelf());
    // 1.9 s and then 2.1 s in total enclose the 2 s delay: still hidden before it, back after it.
    simulate(1.9f);
    EXPECT_FALSE(gear.firebuttons[0]->activeSelf());
    simulate(0.2f);
    EXPECT_FALSE(effect.activeSelf());
    EXPECT_TRUE(gear.firebuttons[0]->activeSelf());
    EXPECT_TRUE(gear.firebuttons[1]->activeSelf());
}

} // namespace
