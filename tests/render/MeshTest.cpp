#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"

namespace {

using engine::Mesh;
using engine::Vec3;

struct PrimitiveCase {
    const char* name;
    Vec3 size;                     // of the bounds (m)
    std::optional<float> volume;   // m^3 for the closed ones
};

class Primitive : public ::testing::TestWithParam<PrimitiveCase> {};

// Every primitive is convex, so each normal must point away from the centre; the volume
// (divergence theorem over the triangles) is only right when no triangle is missing and
// every one is wound the same way: counter-clockwise seen from outside, which in our
// left-handed frame makes the cross product point inward.
TEST_P(Primitive, SizeNormalsWindingAndVolume) {
    const auto c = GetParam();
    // The coarse version (drawn when small on screen) must agree in size and facing; its
    // facets lose more volume.
    for (int detail : {0, 1}) {
        SCOPED_TRACE(detail ? "coarse" : "full");
        const Mesh* m = Mesh::primitive(c.name, detail);
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->indices.size() % 3, 0u);
        const Vec3 size = m->bounds.max - m->bounds.min;
        EXPECT_NEAR(size.x, c.size.x, 1e-4f);
        EXPECT_NEAR(size.y, c.size.y, 1e-4f);
        EXPECT_NEAR(size.z, c.size.z, 1e-4f);
        const Vec3 centre = m->bounds.center();
        for (const auto& v : m->vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            EXPECT_GE(glm::dot(v.normal, v.position - centre), -1e-4f)
                << "normal points inward at " << v.position.x << "," << v.position.y << "," << v.position.z;
        }
        double inward = 0;
        for (size_t t = 0; t < m->indices.size(); t += 3) {
            ASSERT_LT(m->indices[t + 2], m->vertices.size());
            const Vec3 a = m->vertices[m->indices[t]].position, b = m->vertices[m->indices[t + 1]].position,
                       p = m->vertices[m->indices[t + 2]].position;
            const Vec3 n = m->vertices[m->indices[t]].normal + m->vertices[m->indices[t + 1]].normal +
                           m->vertices[m->indices[t + 2]].normal;
            EXPECT_LT(glm::dot(glm::cross(b - a, p - a), n), 0.0f) << "triangle " << t / 3 << " faces the wrong way";
            inward += double(glm::dot(a, glm::cross(b, p))) / 6.0;
        }
        if (c.volume) {
            EXPECT_NEAR(-inward, *c.volume, *c.volume * (detail ? 0.3 : 0.08));
        }
    }
}

constexpr float kPi = 3.14159265f;
INSTANTIATE_TEST_SUITE_P(
    AllPrimitives, Primitive,
    ::testing::Values(PrimitiveCase{"box", {1, 1, 1}, 1.0f}, PrimitiveCase{"sphere", {1, 1, 1}, kPi / 6},
                      PrimitiveCase{"cylinder", {1, 2, 1}, kPi * 0.25f * 2},
                      PrimitiveCase{"capsule", {1, 2, 1}, kPi * 0.25f + kPi / 6},
                      PrimitiveCase{"cone", {1, 1, 1}, kPi * 0.25f / 3}, PrimitiveCase{"plane", {10, 0, 10}, std::nullopt},
                      PrimitiveCase{"wedge", {1, 1, 1}, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrimitiveNames, EveryListedNameBuildsAndOthersDoNot) {
    for (const auto& n : Mesh::primitiveNames()) EXPECT_NE(Mesh::primitive(n), nullptr) << n;
    EXPECT_EQ(Mesh::primitive("Box"), nullptr);
    EXPECT_EQ(Mesh::primitive(""), nullptr);
}

TEST(Bounds, RotatedBoxGrowsToHoldIt) {
    const engine::Bounds unit{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    const engine::Mat4 m = glm::translate(engine::Mat4(1), Vec3(10, 0, 0)) *
                           glm::mat4_cast(engine::math::angleAxis(45, Vec3(0, 1, 0))) * glm::scale(engine::Mat4(1), Vec3(2, 1, 1));
    const auto b = unit.transformed(m);
    EXPECT_NEAR(b.center().x, 10, 1e-4f);
    // A 2 x 1 footprint turned 45 degrees spans (2 + 1) / sqrt(2) in x and z.
    EXPECT_NEAR(b.extents().x, 1.5f / std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(b.extents().z, 1.5f / std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(b.extents().y, 0.5f, 1e-4f);
}

} // namespace
