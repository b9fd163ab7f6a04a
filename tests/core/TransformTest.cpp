
/*
 * Pins the transform rules: the Euler convention, parenting, directions and the input that is
 * refused. The rotation tests call the math functions directly and need no world, while the others
 * create objects in the fixture's world and read their poses straight back without stepping it.
 * Vector results go through one componentwise helper, so a failure names the axis that is off.
 */
#include "tests/support/WorldFixture.h"

using namespace engine;
using testsupport::WorldFixture;

namespace {
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
class Transforms : public WorldFixture {};

struct EulerCase {
    Vec3 euler;
    Vec3 forward; // where +z ends up
};
class EulerConvention : public ::testing::TestWithParam<EulerCase> {};
} // namespace

// Yaw turns forward toward the right, pitch turns it down, roll leaves it alone.
TEST_P(EulerConvention, ForwardAxis) {
    const auto& c = GetParam();
    expectNear(math::fromEuler(c.euler) * Vec3(0, 0, 1), c.forward);
}
INSTANTIATE_TEST_SUITE_P(Core, EulerConvention,
                         ::testing::Values(EulerCase{{0, 90, 0}, {1, 0, 0}}, EulerCase{{0, -90, 0}, {-1, 0, 0}},
                                           EulerCase{{90, 0, 0}, {0, -1, 0}}, EulerCase{{0, 0, 90}, {0, 0, 1}},
                                           EulerCase{{0, 180, 0}, {0, 0, -1}}));

TEST(EulerRoundTrip, AnglesComeBackInZeroTo360) {
    for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 270, 5), Vec3(80, 10, 0), Vec3(0, 359, 0)}) {
        const Vec3 back = math::toEuler(math::fromEuler(e));
        const Quat a = math::fromEuler(e), b = math::fromEuler(back);
        // Rotations are compared, not angles, because different triples can name the same
        // rotation. A quaternion and its negation also match, so a dot product of -1 is as good as
        // 1.
        EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
    }
}

TEST_F(Transforms, ParentingKeepsOrDropsTheWorldPose) {
    auto& parent = world->createObject("p");
    parent.setPosition(Vec3(10, 0, 0));
    parent.setEulerAngles(Vec3(0, 90, 0));
    parent.setLocalScale(Vec3(2, 2, 2));
    auto& child = world->createObject("c");
    child.setPosition(Vec3(10, 0, 5));

    // The world offset is (0, 0, 5). With yaw 90 the parent's local x points to world -z, which
    // makes it -5 along x, halved to -2.5 by the scale of 2.
    child.setParent(&parent, true);
    expectNear(child.position(), Vec3(10, 0, 5));
    expectNear(child.lossyScale(), Vec3(1, 1, 1));
    expectNear(child.localPosition(), Vec3(-2.5f, 0, 0)); // 5 forward of a yawed, doubled parent

    child.setParent(nullptr, false);
    expectNear(child.position(), Vec3(-2.5f, 0, 0)); // local values kept as they were
}

TEST_F(Transforms, LookAtAndDirections) {
    auto& o = world->createObject("o");
    o.setPosition(Vec3(1, 0, 1));
    o.lookAt(Vec3(1, 0, 10));
    expectNear(o.forward(), Vec3(0, 0, 1));
    o.lookAt(Vec3(5, 0, 1));
    expectNear(o.forward(), Vec3(1, 0, 0));
    expectNear(o.transformDirection(Vec3(0, 0, 1)), Vec3(1, 0, 0));
    expectNear(o.inverseTransformDirection(Vec3(1, 0, 0)), Vec3(0, 0, 1));
    expectNear(o.inverseTransformPoint(o.transformPoint(Vec3(1, 2, 3))), Vec3(1, 2, 3));
}

TEST_F(Transforms, RefusesNonFiniteValuesAndCycles) {
    auto& a = world->createObject("a");
    auto& b = world->createObject("b", &a);
    a.setPosition(Vec3(NAN, 0, 0));
    expectNear(a.position(), Vec3(0, 0, 0));
    // b is already a's child, so accepting it as a's parent would close a loop; a must stay the
    // root.
    a.setParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(&b.root(), &a);
    EXPECT_TRUE(Log::contains("non-finite"));
}
