// The orbit camera: the drag turns and tilts it within its limits (limits the game moves
// while it plays), it stands behind the pivot looking at it, and the world pushes it in
// front of walls but not of trigger zones.
#include <cmath>

#include "engine/input/Input.h"
#include "engine/kits/Register.h"
#include "engine/kits/orbit/OrbitCameraRig.h"
#include "tests/physics/PhysicsFixture.h"

using namespace engine;

namespace {
class Orbit : public physicstest::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        registerKitsComponents();
        Input::reset();
        target = &world->createObject("Hero");
        rig = &world->createObject("Camera").addComponent<OrbitCameraRig>();
        rig->followTarget = Ref<SceneObject>(target);
        rig->followSpeed = 0; // snap: the tests look at one frame at a time
        rig->tilt = 0;
    }
    void TearDown() override {
        Input::reset();
        PhysicsFixture::TearDown();
    }
    /// One frame with the look axes held at these values.
    void look(float x, float y) {
        Input::setAxisOverride("Mouse X", x);
        Input::setAxisOverride("Mouse Y", y);
        step();
        Input::clearAxisOverride("Mouse X");
        Input::clearAxisOverride("Mouse Y");
    }
    SceneObject* target = nullptr;
    OrbitCameraRig* rig = nullptr;
};

struct TiltCase {
    const char* name;
    float minTilt, maxTilt;
    float drag;      ///< "Mouse Y" for one frame; up looks up
    float expected;  ///< the tilt after it (degrees, positive looks down)
};

class TiltLimits : public Orbit, public ::testing::WithParamInterface<TiltCase> {};
} // namespace

TEST_P(TiltLimits, StopsAtTheLimit) {
    const TiltCase& c = GetParam();
    rig->minTilt = c.minTilt;
    rig->maxTilt = c.maxTilt;
    rig->tiltSpeed = 1;
    look(0, c.drag);
    EXPECT_FLOAT_EQ(rig->tilt, c.expected);
    // The view looks at the pivot from the tilt: above it for a positive tilt.
    const Vec3 pivot = target->position() + rig->targetOffset;
    const Vec3 cam = rig->object().position();
    EXPECT_NEAR(cam.y - pivot.y, std::sin(glm::radians(c.expected)) * rig->distance, 1e-3f);
    EXPECT_NEAR(glm::dot(rig->object().forward(), glm::normalize(pivot - cam)), 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Drags, TiltLimits,
                         ::testing::Values(TiltCase{"up_to_the_minimum", 30, 70, 500, -30},
                                           TiltCase{"down_to_the_maximum", 30, 70, -500, 70},
                                           TiltCase{"aiming_looks_higher", 45, 70, 500, -45},
                                           TiltCase{"within_the_range", 30, 70, -20, 20},
                                           TiltCase{"minimum_above_maximum_holds_level", -10, -20, 500, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Orbit, ALimitTheGameNarrowsPullsTheViewBackAtOnce) {
    rig->minTilt = 45;
    look(0, 500);
    EXPECT_FLOAT_EQ(rig->tilt, -45); // aiming: looking up high
    rig->setMinTilt(30);              // aiming ends
    step();
    EXPECT_FLOAT_EQ(rig->tilt, -30);
}

TEST_F(Orbit, TurnsAroundTheTargetAndFollowsItsNewTarget) {
    rig->turnSpeed = 1.5f;
    look(60, 0); // 90 degrees to the right
    EXPECT_NEAR(rig->yaw, 90, 1e-4f);
    EXPECT_NEAR(rig->object().position().x, -rig->distance, 1e-3f); // behind, looking along +x
    SceneObject& shoulder = world->createObject("Shoulder");
    shoulder.setPosition(Vec3(5, 0, 5));
    rig->setFollowTarget(&shoulder);
    step();
    EXPECT_NEAR(glm::length(rig->pivot() - (Vec3(5, 0, 5) + rig->targetOffset)), 0, 1e-4f);
}

namespace {
struct WallCase {
    const char* name;
    float wallZ;      ///< the wall's centre on the line behind the pivot (the camera stands at z = -4)
    bool trigger;     ///< the box is a trigger zone, not a wall
    float expected;   ///< the camera's distance from the pivot
};
class Walls : public Orbit, public ::testing::WithParamInterface<WallCase> {};
} // namespace

TEST_P(Walls, TheCameraNeverSitsInsideAWall) {
    const WallCase& c = GetParam();
    rig->distance = 4;
    rig->collisionMargin = 0.25f;
    if (!std::isnan(c.wallZ)) {
        // 0.2 m thick: its near face is 0.1 m nearer the pivot than its centre.
        SceneObject& wall = box("Wall", Vec3(0, 1.6f, c.wallZ), Vec3(10, 10, 0.2f));
        wall.component<BoxCollider>()->isTrigger = c.trigger;
    }
    step(2); // the wall enters the physics world at the first step
    EXPECT_NEAR(rig->currentDistance(), c.expected, 1e-3f);
    EXPECT_NEAR(rig->object().position().z, -c.expected, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Casts, Walls,
    ::testing::Values(WallCase{"open_field", std::nanf(""), false, 4},
                      WallCase{"wall_between", -2.5f, false, 2.4f - 0.25f},
                      WallCase{"wall_beyond_the_camera", -6, false, 4},
                      WallCase{"wall_at_the_shoulder", -0.3f, false, 0},
                      WallCase{"trigger_zone_between", -2.5f, true, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Orbit, AWallBehindATriggerStillStopsTheCamera) {
    SceneObject& zone = box("Zone", Vec3(0, 1.6f, -1.5f), Vec3(10, 10, 0.2f));
    zone.component<BoxCollider>()->isTrigger = true;
    box("Wall", Vec3(0, 1.6f, -3), Vec3(10, 10, 0.2f));
    step(2);
    EXPECT_NEAR(rig->currentDistance(), 2.9f - rig->collisionMargin, 1e-3f);
}
