// The level bot's way past the traffic: a car that stops in its way is passed beside it, on
// the side away from it; cars behind, far ahead or off the line leave the way as it is.
#include <gtest/gtest.h>

#include <vector>

#include "level/LevelAutopilot.h"

using namespace engine;

namespace {

struct PassCase {
    const char* name;
    std::vector<Vec3> cars;
    Vec3 expect; ///< where to steer, from (0, 0, 0) toward (0, 0, 40)
};
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class PastTraffic : public ::testing::TestWithParam<PassCase> {};

TEST_P(PastTraffic, StepsRoundTheCarInTheWayOnly) {
    const Vec3 got = LevelAutopilot::pastTraffic(Vec3(0, 0, 0), Vec3(0, 0, 40), GetParam().cars);
    EXPECT_NEAR(glm::length(got - GetParam().expect), 0.0f, 1e-4f) << got.x << " " << got.y << " " << got.z;
}

// Heading +z, the right hand is +x (x right, z ahead).
INSTANTIATE_TEST_SUITE_P(
    Cases, PastTraffic,
    ::testing::Values(PassCase{"noTraffic", {}, Vec3(0, 0, 40)},
                      PassCase{"deadAheadPassedOnTheLeft", {Vec3(0, 0, 6)}, Vec3(-4.5f, 0, 6)},
                      PassCase{"onTheLeftPassedOnTheRight", {Vec3(-2, 0, 6)}, Vec3(2.5f, 0, 6)},
                      PassCase{"onTheRightPassedOnTheLeft", {Vec3(2, 0, 6)}, Vec3(-2.5f, 0, 6)},
                      PassCase{"theNearerOfTwo", {Vec3(0, 0, 9), Vec3(1, 0, 4)}, Vec3(-3.5f, 0, 4)},
                      PassCase{"behind", {Vec3(0, 0, -3)}, Vec3(0, 0, 40)},
                      PassCase{"farAhead", {Vec3(0, 0, 14)}, Vec3(0, 0, 40)},
                      PassCase{"besideTheWay", {Vec3(5, 0, 6)}, Vec3(0, 0, 40)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PastTrafficBeyond, ACarPastTheTargetIsNotInTheWay) {
    EXPECT_EQ(LevelAutopilot::pastTraffic(Vec3(0, 0, 0), Vec3(0, 0, 3), {Vec3(0, 0, 8)}), Vec3(0, 0, 3));
}

} // namespace
