// The index lists a mesh is drawn with: the same triangles in a cache-friendly order for the
// lit pass, and for the shadow pass a welded, simplified list that keeps the outline and
// never merges vertices that different joints move.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/MeshIndexing.h"

namespace {

using namespace engine;
using Triangle = std::array<uint32_t, 3>;

/// Each triangle turned to start at its smallest index (keeping its winding), sorted.
std::vector<Triangle> triangles(const std::vector<uint32_t>& indices) {
    std::vector<Triangle> out;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Triangle t = {indices[i], indices[i + 1], indices[i + 2]};
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        out.push_back(t);
    }
    std::sort(out.begin(), out.end());
    return out;
}

/// The box around the vertices a list uses.
Bounds usedBounds(const Mesh& m, const std::vector<uint32_t>& indices) {
    Bounds b{m.vertices[indices[0]].position, m.vertices[indices[0]].position};
    for (uint32_t i : indices) {
        b.min = glm::min(b.min, m.vertices[i].position);
        b.max = glm::max(b.max, m.vertices[i].position);
    }
    return b;
}

size_t distinct(const std::vector<uint32_t>& indices) { return std::set<uint32_t>(indices.begin(), indices.end()).size(); }

} // namespace

TEST(MeshIndexing, TheDrawnListHasTheSameTrianglesWithTheirWinding) {
    for (const Mesh& m : {Mesh::box(), Mesh::sphere(), Mesh::capsule(), Mesh::plane(4)}) {
        const auto drawn = MeshIndexing::forDrawing(m);
        EXPECT_EQ(triangles(drawn), triangles(m.indices)) << m.name;
    }
}

TEST(MeshIndexing, CastersWeldCornersThatDifferOnlyByNormal) {
    // The box has a vertex per corner and face (flat faces): the shadow pass needs the 8 corners.
    const Mesh box = Mesh::box();
    const auto caster = MeshIndexing::forCasting(box, 0.05f);
    EXPECT_EQ(caster.size(), box.indices.size()) << "a small shape is welded, not simplified";
    EXPECT_EQ(distinct(caster), 8u);
    // Each still turns the way the box's own faces do (outward, as culling expects).
    auto outward = [&](const Triangle& t) {
        const Vec3 a = box.vertices[t[0]].position, b = box.vertices[t[1]].position, c = box.vertices[t[2]].position;
        return glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f);
    };
    const float own = outward(triangles(box.indices)[0]);
    ASSERT_NE(own, 0);
    for (const Triangle& t : triangles(caster)) EXPECT_GT(outward(t) * own, 0) << "winding kept";
}

TEST(MeshIndexing, CastersKeepVerticesThatDifferentJointsMove) {
    // Two boxes sharing a face, each on its own joint: welding the shared corners would tear
    // the shadow of one when the other moves.
    Mesh m;
    for (int part = 0; part < 2; ++part) {
        Mesh b = Mesh::box();
        const uint32_t base = uint32_t(m.vertices.size());
        for (Vertex v : b.vertices) {
            v.position.x += float(part); // the faces at x = 0.5 coincide
            m.vertices.push_back(v);
            VertexSkin s;
            s.joints[0] = uint16_t(part);
            m.skin.push_back(s);
        }
        for (uint32_t i : b.indices) m.indices.push_back(base + i);
    }
    const auto caster = MeshIndexing::forCasting(m, 0.05f);
    EXPECT_EQ(distinct(caster), 16u) << "8 corners a joint";
    for (size_t i = 0; i + 2 < caster.size(); i += 3)
        EXPECT_TRUE(m.skin[caster[i]].joints[0] == m.skin[caster[i + 1]].joints[0] && m.skin[caster[i]].joints[0] == m.skin[caster[i + 2]].joints[0])
            << "a caster triangle spans two joints";
}

TEST(MeshIndexing, ADenseCasterIsSimplifiedWithinItsError) {
    const Mesh ball = Mesh::sphere(48, 32); // 1 m across
    const float error = 0.05f;
    const auto caster = MeshIndexing::forCasting(ball, error);
    ASSERT_GE(caster.size(), 3u);
    EXPECT_EQ(caster.size() % 3, 0u);
    EXPECT_LT(caster.size(), ball.indices.size() / 2) << "fewer triangles to draw into the shadow map";
    const Bounds full = usedBounds(ball, ball.indices), kept = usedBounds(ball, caster);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(kept.min[axis], full.min[axis], error) << "the outline stays within the error";
        EXPECT_NEAR(kept.max[axis], full.max[axis], error);
    }
    for (uint32_t i : caster) ASSERT_LT(i, ball.vertices.size());
    EXPECT_EQ(MeshIndexing::forCasting(ball, 0).size(), ball.indices.size()) << "no error allowed: welded only";
}

// Lists the optimiser must not read are handed back as they are.
TEST(MeshIndexing, BrokenIndexListsAreLeftAsTheyAre) {
    struct Case {
        const char* name;
        std::vector<uint32_t> indices;
    };
    const std::vector<Case> cases = {
        {"an index past the last vertex", {0, 1, 2, 0, 2, 99}},
        {"not whole triangles", {0, 1, 2, 3}},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        Mesh m = Mesh::box();
        m.indices = c.indices;
        EXPECT_EQ(MeshIndexing::forDrawing(m), c.indices) << c.name;
        EXPECT_EQ(MeshIndexing::forCasting(m, 0.05f), c.indices) << c.name;
    }
}
