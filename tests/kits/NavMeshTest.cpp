// The navigation mesh at its edges: a walk round a wall, none into a closed pen, none off the
// ground, and a clear refusal of ground too small to walk.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/kits/nav/NavMesh.h"

using engine::NavMesh;
using engine::Vec2;
using engine::Vec3;

namespace {

NavMesh::Box wall(float x, float z, float hx, float hz, float yaw = 0) {
    NavMesh::Box b;
    b.center = Vec3(x, 2, z);
    b.half = Vec3(hx, 2, hz);
    b.yaw = yaw;
    return b;
}

float length(const Vec3& from, const std::vector<Vec3>& corners) {
    float sum = 0;
    Vec3 at = from;
    for (const Vec3& c : corners) {
        sum += std::hypot(c.x - at.x, c.z - at.z);
        at = c;
    }
    return sum;
}

TEST(NavMesh, WalksRoundAWallAndNotIntoAClosedPen) {
    // A wall across the middle with a way round its east end; a pen closed on four sides.
    std::vector<NavMesh::Box> boxes = {wall(-5, 0, 15, 0.5f),
                                       wall(-20, 30, 4, 0.5f), wall(-20, 22, 4, 0.5f),
                                       wall(-24, 26, 0.5f, 4), wall(-16, 26, 0.5f, 4)};
    NavMesh mesh;
    std::string error;
    ASSERT_TRUE(mesh.build(Vec2(-40), Vec2(40), 0, boxes, {}, error)) << error;

    std::vector<Vec3> corners;
    const Vec3 from(0, 0, -10), to(0, 0, 10);
    ASSERT_TRUE(mesh.findPath(from, to, corners));
    EXPECT_LT(std::hypot(corners.back().x - to.x, corners.back().z - to.z), 0.5f);
    EXPECT_GT(length(from, corners), 25.0f) << "round the wall's end at x = 10, not through it";
    for (const Vec3& c : corners) EXPECT_FALSE(std::abs(c.z) < 0.5f && c.x < 10) << "a corner inside the wall";

    EXPECT_FALSE(mesh.findPath(from, Vec3(-20, 0, 26), corners)) << "the pen's inside is an island";
    EXPECT_FALSE(mesh.findPath(from, Vec3(200, 0, 0), corners)) << "off the ground";
}

TEST(NavMesh, RefusesGroundNoFormCanStandOn) {
    NavMesh mesh;
    std::string error;
    NavMesh::Settings wide;
    wide.agentRadius = 3.0f;
    EXPECT_FALSE(mesh.build(Vec2(-2), Vec2(2), 0, {}, wide, error));
    EXPECT_NE(error.find("navigation mesh"), std::string::npos) << error;
    EXPECT_FALSE(mesh.built());
    std::vector<Vec3> corners;
    EXPECT_FALSE(mesh.findPath(Vec3(0), Vec3(1, 0, 1), corners));
}

} // namespace
