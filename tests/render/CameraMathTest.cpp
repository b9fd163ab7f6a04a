/*
 * Checks the camera's mapping between world and screen, and the wording given to shader error
 * logs. The lens cases project a world point, turn the screen position back into a ray and measure
 * how far the point lies from it, for perspective and orthographic views. The pose test then pins
 * down the directions, which a round trip alone could not show. The log cases need no world, since
 * they only turn text into text.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/ShaderProgram.h"
#include "tests/support/WorldFixture.h"

namespace {

using namespace engine;

struct LensCase {
    bool orthographic;
    Vec3 point; // world point in view
};

class CameraLens : public testsupport::WorldFixture, public ::testing::WithParamInterface<LensCase> {};

// A point projected to the screen and cast back as a ray must lie on that ray, whatever the
// projection and the camera's pose.
TEST_P(CameraLens, ScreenPointAndRayAgree) {
    Camera::setScreenSize(640, 360);
    auto& o = world->createObject("Camera");
    o.setPosition({1, 2, -8});
    o.setEulerAngles({10, 20, 0});
    auto& cam = o.addComponent<Camera>();
    cam.orthographic = GetParam().orthographic;
    const Vec3 p = GetParam().point;
    const Vec3 s = cam.worldToScreenPoint(p);
    EXPECT_GT(s.z, 0); // in front
    const Ray ray = cam.screenPointToRay(Vec2(s.x, s.y));
    const Vec3 toPoint = p - ray.origin;
    // Taking away the part of the vector that runs along the ray leaves the perpendicular part,
    // whose length is the point's distance from the ray. This needs a direction of unit length.
    const Vec3 offRay = toPoint - ray.direction * glm::dot(toPoint, ray.direction);
    EXPECT_LT(glm::length(offRay), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Projections, CameraLens,
                         ::testing::Values(LensCase{false, {3, 1, 4}}, LensCase{false, {-2, 3, 10}}, LensCase{true, {3, 1, 4}},
                                           LensCase{true, {0, 0, 0}}));

using CameraPose = testsupport::WorldFixture;

TEST_F(CameraPose, LooksAlongItsObjectsForward) {
    Camera::setScreenSize(640, 360);
    auto& o = world->createObject("Camera");
    o.setEulerAngles({0, 90, 0}); // facing +x
    auto& cam = o.addComponent<Camera>();
    const Vec3 s = cam.worldToScreenPoint({5, 0, 0});
    // A point straight ahead lands in the middle of the 640 by 360 screen, and z holds its depth
    // in world units. Screen y grows upwards, as the last check shows.
    EXPECT_NEAR(s.x, 320, 1e-2f);
    EXPECT_NEAR(s.y, 180, 1e-2f);
    EXPECT_NEAR(s.z, 5, 1e-4f);
    // Right of the view is -z when facing +x in a left-handed frame.
    EXPECT_GT(cam.worldToScreenPoint({5, 0, -1}).x, 320);
    EXPECT_GT(cam.worldToScreenPoint({5, 1, 0}).y, 180);
}

struct LogCase {
    const char* log;
    const char* want;
};

class ShaderLog : public ::testing::TestWithParam<LogCase> {};

TEST_P(ShaderLog, NamesTheShaderStageAndLine) {
    EXPECT_EQ(ShaderProgram::formatLog("lit", "fragment", GetParam().log), GetParam().want);
}

// The line is the number after the first colon, so "0:12(5)" gives 12. Each message line gets its
// own prefix, and text in no known format is kept whole without a line number.
INSTANTIATE_TEST_SUITE_P(
    DriverFormats, ShaderLog,
    ::testing::Values(LogCase{"0:12(5): error: `foo' undeclared\n", "shader lit (fragment) line 12: error: `foo' undeclared"},
                      LogCase{"ERROR: 0:7: 'x' : syntax error\n", "shader lit (fragment) line 7: 'x' : syntax error"},
                      LogCase{"0:3(1): error: a\n0:4(2): error: b", "shader lit (fragment) line 3: error: a\nshader lit (fragment) line 4: error: b"},
                      LogCase{"link failed somehow", "shader lit (fragment): link failed somehow"},
                      LogCase{"", "shader lit (fragment): failed without a message"}));

} // namespace
