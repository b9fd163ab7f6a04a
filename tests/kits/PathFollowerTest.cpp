// Path followers on a square of four waypoints, 10 units apart.
#include <gtest/gtest.h>

#include "engine/kits/Register.h"
#include "engine/kits/path/PathFollower.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

// A car at speed 10 on sides of 10 takes one second a side, so seconds times ten is the distance
// along the path: the closed square is 40 long, the open route 30.
class PathTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        registerKitsComponents();
        car = &world->createObject("Car");
        follower = &car->addComponent<PathFollower>();
        follower->points = {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(10, 0, 10), Vec3(0, 0, 10)};
        follower->speed = 10;
    }
    // The 0.05 tolerance is well below what the car covers in one frame, so a follower that loses
    // or gains a frame fails.
    void near(const Vec3& want, const char* what) {
        EXPECT_NEAR(glm::length(car->position() - want), 0.0f, 0.05f)
            << what << ": at (" << car->position().x << ", " << car->position().y << ", " << car->position().z << ")";
    }
    SceneObject* car = nullptr;
    PathFollower* follower = nullptr;
};

struct ModeCase {
    PathMode mode;
    float seconds;
    Vec3 expect;
};
// Indexes the names by the enum's value, which needs them listed in the order of the values,
// starting at zero.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << enumNames(PathMode{}).names[size_t(c.mode)] << " after " << c.seconds << " s"; }


class Modes : public PathTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(Modes, FollowTheWaypoints) {
    follower->mode = GetParam().mode;
    simulate(GetParam().seconds);
    near(GetParam().expect, enumNames(PathMode{}).names[size_t(GetParam().mode)]);
}

INSTANTIATE_TEST_SUITE_P(Paths, Modes,
                         ::testing::Values(ModeCase{PathMode::Loop, 1.5f, Vec3(10, 0, 5)},
                                           ModeCase{PathMode::Loop, 3.5f, Vec3(0, 0, 5)},   // closing side
                                           ModeCase{PathMode::Loop, 4.5f, Vec3(5, 0, 0)},   // round again
                                           ModeCase{PathMode::PingPong, 3.5f, Vec3(5, 0, 10)}, // turned back
                                           ModeCase{PathMode::PingPong, 5.5f, Vec3(5, 0, 0)},
                                           ModeCase{PathMode::Once, 1.5f, Vec3(10, 0, 5)},
                                           ModeCase{PathMode::Once, 9.0f, Vec3(0, 0, 10)}));

TEST_F(PathTest, PausedAndResumedKeepsItsPlace) {
    simulate(0.5f);
    follower->pause();
    EXPECT_TRUE(follower->paused());
    const Vec3 held = car->position();
    simulate(2.0f);
    // Exact equality, since a paused follower must not move the car at all.
    EXPECT_EQ(car->position(), held);
    // Moved away while paused (a respawn): resuming goes on from the place on the path.
    car->setPosition(Vec3(100, 0, 100));
    // The place is kept as progress along the path, not as the car's position: 0.5 s before the
    // pause and 1 s after it make 15 units, whatever happened to the car between.
    follower->resume();
    simulate(1.0f);
    near(Vec3(10, 0, 5), "1.5 s of driving in all");
}

// The 3 s spent inactive add nothing: 0.5 + 0.5 s end at the first corner.
TEST_F(PathTest, InactiveObjectHoldsItsPlaceToo) {
    simulate(0.5f);
    car->setActive(false);
    simulate(3.0f);
    car->setActive(true);
    simulate(0.5f);
    near(Vec3(10, 0, 0), "one second of driving");
}

// The delay runs while the car drives: still going at 0.3 s, stopped at 0.5 s. The remaining 0.8 s
// must not carry it past x = 5.
TEST_F(PathTest, PauseAfterADelay) {
    follower->pauseAfter(0.5f);
    simulate(0.3f);
    EXPECT_FALSE(follower->paused());
    simulate(1.0f);
    EXPECT_TRUE(follower->paused());
    near(Vec3(5, 0, 0), "stopped half a second in");
    follower->resume();
    simulate(0.5f);
    near(Vec3(10, 0, 0), "and goes on from there");
}

// The path object's children take the place of the four points set in SetUp, and their local
// positions are offset by the route's own.
TEST_F(PathTest, WaypointsFromAPathObjectsChildrenAndFacingTheWay) {
    auto& route = world->createObject("Route");
    route.setPosition(Vec3(0, 0, 50));
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(0, 0, 10), Vec3(-10, 0, 10)}) world->createObject("P", &route).setLocalPosition(p);
    follower->path = Ref<SceneObject>(&route);
    follower->mode = PathMode::Once;
    simulate(0.5f);
    near(Vec3(0, 0, 55), "heading along +z");
    EXPECT_NEAR(glm::dot(car->forward(), Vec3(0, 0, 1)), 1.0f, 1e-3f);
    // 15 units in all: 10 along +z, then 5 along -x, so the car must have turned at the corner.
    simulate(1.0f);
    EXPECT_NEAR(glm::dot(car->forward(), Vec3(-1, 0, 0)), 1.0f, 1e-3f) << "turned toward the next point";
    // The route itself moves: the follower heads for its points where they are now.
    route.setPosition(Vec3(0, 0, 60));
    // The route is 20 long, so this runs past its end. The last child is at (-10, 0, 10) under a
    // route now at z = 60, hence z = 70.
    simulate(2.0f);
    EXPECT_TRUE(follower->finished());
    near(Vec3(-10, 0, 70), "the last point, where it is now");
}

// The old route of 30 is done after 3 s, so 4.5 s surely finish it. A restart must clear both the
// finished state and the distance, or the new route would begin at its end.
TEST_F(PathTest, RestartTakesUpNewWaypointsFromTheirStartAndKeepsAPause) {
    follower->mode = PathMode::Once;
    simulate(4.5f);
    ASSERT_TRUE(follower->finished());
    // A new route (the traffic of another place): the old place on the old square is gone.
    follower->points = {Vec3(100, 0, 0), Vec3(100, 0, 20)};
    follower->restart();
    EXPECT_FALSE(follower->finished());
    EXPECT_EQ(follower->travelled(), 0.0);
    simulate(0.5f);
    near(Vec3(100, 0, 5), "half a second along the new route");
    // Restarted while paused, it waits where it is until it is resumed.
    follower->pause();
    follower->points = {Vec3(0, 0, 50), Vec3(10, 0, 50)};
    // A restart does not lift the pause, nor does it place the car on the new route's start; that
    // waits for resume().
    follower->restart();
    simulate(1.0f);
    near(Vec3(100, 0, 5), "still paused");
    follower->resume();
    simulate(0.5f);
    near(Vec3(5, 0, 50), "then drives the newest route from its start");
}

// With no points there is nowhere to go and the car stays put. Two equal points make a path of
// zero length, with no direction and no lap to divide by; a NaN position would fail the check in
// near().
TEST_F(PathTest, EmptyOrDegeneratePathsDoNotMoveOrHang) {
    follower->points = {};
    step(5);
    EXPECT_EQ(car->position(), Vec3(0));
    follower->points = {Vec3(1, 1, 1), Vec3(1, 1, 1)};
    simulate(0.5f);
    near(Vec3(1, 1, 1), "both points are the same");
}

} // namespace
