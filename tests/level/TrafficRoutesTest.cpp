// The traffic's routes per place: each car takes up its own route of the place the level is
// in, from its first point, and its route point (what wakes it) moves with it.
#include <gtest/gtest.h>

#include "engine/kits/Register.h"
#include "engine/kits/path/PathFollower.h"
#include "level/TrafficRoutes.h"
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
        // Place 0: two points each; place 1: car 0 a square, car 1 none; place 2: car 0 none,
        // car 1 three points.
        routes->points = {Vec3(0, 0, 0),     Vec3(50, 0, 0),    Vec3(0, 0, 10),   Vec3(50, 0, 10),
                          Vec3(100, 0, 100), Vec3(120, 0, 100), Vec3(120, 0, 120), Vec3(100, 0, 120),
                          Vec3(-5, 2, -5),   Vec3(-5, 2, -25),  Vec3(-25, 2, -25)};
        for (int c : {2, 2, 4, 0, 0, 3}) routes->counts.push_back(c);
        step(); // the cars start on their own points, as the scene loads them
    }
    SceneObject& car(int i) { return *routes->cars[i]; }
    void near(const Vec3& at, const Vec3& want, const char* what) {
        EXPECT_NEAR(glm::length(at - want), 0.0f, 0.05f)
            << what << ": at (" << at.x << ", " << at.y << ", " << at.z << ")";
    }
    TrafficRoutes* routes = nullptr;
};

TEST_F(TrafficRoutesTest, EachCarDrivesItsRouteOfThePlaceFromItsStart) {
    EXPECT_EQ(routes->placeCount(), 3);
    simulate(1.0f); // mid-way along the first place's roads
    routes->drive(1);
    near(car(0).position(), Vec3(100, 0, 100), "car 0 on its first point there");
    near(routes->routepoints[0]->position(), Vec3(100, 0, 100), "its route point with it");
    const Vec3 kept = car(1).position();
    simulate(3.0f);
    near(car(0).position(), Vec3(120, 0, 110), "30 m along the square");
    EXPECT_GT(glm::length(car(1).position() - kept), 20.0f) << "car 1 has no route there and drives its own";
    routes->drive(2);
    near(car(1).position(), Vec3(-5, 2, -5), "car 1 takes up the third place's route");
    simulate(2.5f);
    near(car(1).position(), Vec3(-10, 2, -25), "round its corner");
}

TEST_F(TrafficRoutesTest, APlaceWithoutRoutesLeavesTheTrafficAndAShortListIsNamed) {
    const Vec3 before = car(0).position();
    routes->drive(3);
    routes->drive(-1);
    EXPECT_EQ(car(0).position(), before);
    routes->points.resize(9);
    EXPECT_THROW(
        {
            try {
                routes->drive(2);
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("Car1"), std::string::npos) << e.what();
                throw;
            }
        },
        std::runtime_error);
}

} // namespace
