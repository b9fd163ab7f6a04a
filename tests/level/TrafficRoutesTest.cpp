// The traffic's routes per level: each car takes up the loop its level gives it, from the
// waypoint it starts at, and its route point (what wakes it) moves with it.
#include <gtest/gtest.h>

#include "engine/kits/Register.h"
#include "engine/kits/path/PathFollower.h"
#include "level/TrafficRoutes.h"
#include "level/objopener2.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

class TrafficRoutesTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        registerKitsComponents();
        auto& manager = world->createObject("Manager");
        routes = &manager.addComponent<TrafficRoutes>();
        for (int i = 0; i < 2; ++i) {
            auto& car = world->createObject("Car" + std::to_string(i));
            auto& follower = car.addComponent<PathFollower>();
            follower.points = {Vec3(0, 0, 10.0f * i), Vec3(50, 0, 10.0f * i)};
            follower.speed = 10;
            routes->cars.push_back(Ref<SceneObject>(&car));
            routes->routepoints.push_back(Ref<SceneObject>(&world->createObject("Route" + std::to_string(i))));
        }
        // Two loops a level. Level 1: a 20 m square and a triangle; level 2: a line there and
        // back and the same square moved.
        routes->loopsperlevel = 2;
        routes->points = {Vec3(100, 0, 100), Vec3(120, 0, 100), Vec3(120, 0, 120), Vec3(100, 0, 120), // L1 loop 0
                          Vec3(-5, 2, -5),   Vec3(-5, 2, -25),  Vec3(-25, 2, -25),                    // L1 loop 1
                          Vec3(0, 0, 300),   Vec3(0, 0, 340),                                          // L2 loop 0
                          Vec3(200, 0, 0),   Vec3(220, 0, 0),   Vec3(220, 0, 20), Vec3(200, 0, 20)};  // L2 loop 1
        for (int c : {4, 3, 2, 4}) routes->counts.push_back(c);
        // Level 1: car 0 on loop 0 from its third waypoint, car 1 on loop 1 from its first;
        // level 2: both on loop 1, from opposite corners.
        for (int l : {0, 1, 1, 1}) routes->carloops.push_back(l);
        for (int s : {2, 0, 0, 2}) routes->carstarts.push_back(s);
        step(); // the cars start on their own points, as the scene loads them
    }
    SceneObject& car(int i) { return *routes->cars[i]; }
    void near(const Vec3& at, const Vec3& want, const char* what) {
        EXPECT_NEAR(glm::length(at - want), 0.0f, 0.05f)
            << what << ": at (" << at.x << ", " << at.y << ", " << at.z << ")";
    }
    TrafficRoutes* routes = nullptr;
};

TEST_F(TrafficRoutesTest, EachCarDrivesItsLoopOfTheLevelFromItsStart) {
    EXPECT_EQ(routes->levelCount(), 2);
    simulate(1.0f); // mid-way along the scene's own roads
    routes->drive(1);
    near(car(0).position(), Vec3(120, 0, 120), "car 0 on the square's third waypoint");
    near(routes->routepoints[0]->position(), Vec3(120, 0, 120), "its route point with it");
    near(car(1).position(), Vec3(-5, 2, -5), "car 1 on the triangle");
    simulate(3.0f);
    near(car(0).position(), Vec3(100, 0, 110), "30 m on, round the corner after the last waypoint");
    near(car(1).position(), Vec3(-15, 2, -25), "30 m along the triangle");
    routes->drive(2);
    near(car(0).position(), Vec3(200, 0, 0), "level 2: car 0 on the moved square");
    near(car(1).position(), Vec3(220, 0, 20), "and car 1 at its far corner");
    simulate(1.0f);
    near(car(1).position(), Vec3(210, 0, 20), "heading on along the loop");
}

TEST_F(TrafficRoutesTest, ACarOutOfTheLevelIsHiddenAndNeverWoken) {
    auto& opener = routes->object().addComponent<objopener2>();
    for (int i = 0; i < 2; ++i) opener.cars.push_back(routes->cars[i]);
    routes->carloops[1] = -1; // level 1 leaves car 1 out
    routes->drive(1);
    EXPECT_FALSE(car(1).activeSelf());
    EXPECT_FALSE(opener.cars[1]) << "the traffic check would wake it near its route point";
    EXPECT_TRUE(opener.cars[0]);
    near(car(0).position(), Vec3(120, 0, 120), "car 0 drives as before");
}

TEST_F(TrafficRoutesTest, ALevelWithoutRoutesLeavesTheTrafficAndBadListsAreNamed) {
    const Vec3 before = car(0).position();
    routes->drive(3);
    routes->drive(0);
    EXPECT_EQ(car(0).position(), before);
    auto throwsNaming = [&](const char* name) {
        try {
            routes->drive(1);
            ADD_FAILURE() << "did not throw";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    };
    routes->carloops[1] = 2; // a loop the level has not
    throwsNaming("Car1");
    routes->carloops[1] = 1;
    routes->carstarts[1] = 3; // past the triangle's three waypoints
    throwsNaming("Car1");
    routes->carstarts[1] = 0;
    routes->points.resize(6); // the triangle runs past the points
    throwsNaming("Car1");
}

} // namespace
