/*
 * Fills vertex and index lists for a set of named shapes, or copies them from a cached model mesh
 * when the name holds a '#'. PrimitiveMesh::build picks the branch: box, plane and wedge use fixed
 * corners, while the round shapes go through lathe, which sweeps a profile of (radius, y) points
 * around the y axis. The helpers append to the lists but count their indices from zero, so they
 * need a mesh that was emptied first.
 */
#include "engine/physics/PrimitiveMesh.h"

#include <cmath>

#include "engine/core/AssetCache.h"

namespace engine {

namespace {
// Splits the face along its a-c diagonal, so the corners must come in order around the face; that
// order also sets which way both triangles wind.
void quad(PrimitiveMesh& m, int a, int b, int c, int d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

void box(PrimitiveMesh& m) {
    // The bits of i pick the signs of x, y and z: corner 5 (binary 101) is (0.5, -0.5, 0.5). The
    // index lists below rely on this numbering.
    for (int i = 0; i < 8; ++i) m.vertices.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    quad(m, 0, 2, 3, 1); quad(m, 4, 5, 7, 6); quad(m, 0, 1, 5, 4);
    quad(m, 2, 6, 7, 3); quad(m, 0, 4, 6, 2); quad(m, 1, 3, 7, 5);
}

/// A surface of revolution around y: rings of (radius, y), closed at both ends.
void lathe(PrimitiveMesh& m, const std::vector<Vec2>& profile, int segments = 16) {
    const int rings = int(profile.size());
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const float a = 2 * math::kPi * float(s) / float(segments);
            m.vertices.emplace_back(profile[size_t(r)].x * std::cos(a), profile[size_t(r)].y, profile[size_t(r)].x * std::sin(a));
        }
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // Wraps round to the first segment: with 16 segments, s = 15 joins 0, so the seam
            // needs no duplicate vertices.
            const int s1 = (s + 1) % segments;
            quad(m, r * segments + s, (r + 1) * segments + s, (r + 1) * segments + s1, r * segments + s1);
        }
    const int bottom = int(m.vertices.size());
    m.vertices.emplace_back(0, profile.front().y, 0);
    const int top = int(m.vertices.size());
    m.vertices.emplace_back(0, profile.back().y, 0);
    for (int s = 0; s < segments; ++s) {
        const int s1 = (s + 1) % segments;
        m.indices.insert(m.indices.end(), {bottom, s1, s});
        m.indices.insert(m.indices.end(), {top, (rings - 1) * segments + s, (rings - 1) * segments + s1});
    }
}

std::vector<Vec2> sphereProfile(float radius, float halfCylinder, int steps) {
    // Rings from the bottom pole up; a capsule splits the equator into two rings.
    std::vector<Vec2> p;
    // Both poles are skipped because lathe closes the ends with its own centre vertices. With 8
    // steps the first ring lies at -67.5 degrees and i = 4 falls on the equator, which gives 7
    // rings for a sphere and 8 for a capsule.
    for (int i = 1; i < steps; ++i) {
        const float a = -math::kPi / 2 + math::kPi * float(i) / float(steps);
        const float x = radius * std::cos(a), y = radius * std::sin(a);
        if (i * 2 < steps) p.emplace_back(x, y - halfCylinder);
        else if (i * 2 > steps) p.emplace_back(x, y + halfCylinder);
        else {
            p.emplace_back(x, -halfCylinder);
            if (halfCylinder > 0) p.emplace_back(x, halfCylinder);
        }
    }
    return p;
}
} // namespace

bool PrimitiveMesh::build(std::string_view name, PrimitiveMesh& m) {
    // Emptied before the name is matched, so a false return leaves an empty mesh and not the
    // previous contents.
    m.vertices.clear();
    m.indices.clear();
    if (name == "box") box(m);
    else if (name == "sphere") lathe(m, sphereProfile(0.5f, 0, 8));
    else if (name == "capsule") lathe(m, sphereProfile(0.5f, 0.5f, 8));
    else if (name == "cylinder") lathe(m, {Vec2(0.5f, -1), Vec2(0.5f, 1)});
    else if (name == "cone") lathe(m, {Vec2(0.5f, 0), Vec2(0.001f, 1)});
    else if (name == "plane") {
        m.vertices = {Vec3(-5, 0, -5), Vec3(5, 0, -5), Vec3(5, 0, 5), Vec3(-5, 0, 5)};
        quad(m, 0, 3, 2, 1);
    } else if (name == "wedge") {
        // Bottom face 1 x 1 at y = -0.5; the slope rises from z = -0.5 to a 1 m back wall at z = +0.5.
        m.vertices = {Vec3(-0.5f, -0.5f, -0.5f), Vec3(0.5f, -0.5f, -0.5f), Vec3(0.5f, -0.5f, 0.5f),
                      Vec3(-0.5f, -0.5f, 0.5f),  Vec3(-0.5f, 0.5f, 0.5f),  Vec3(0.5f, 0.5f, 0.5f)};
        quad(m, 0, 1, 2, 3);       // bottom
        quad(m, 3, 2, 5, 4);       // back wall
        quad(m, 0, 4, 5, 1);       // slope
        m.indices.insert(m.indices.end(), {0, 3, 4, 1, 5, 2}); // sides
    } else if (name.find('#') != std::string_view::npos) {
        // A mesh of a model file ("models/house.glb#Walls"), put there by the model loader.
        std::string error;
        auto part = AssetCache::load<PrimitiveMesh>(name, error);
        if (!part) return false;
        m = *part;
    } else {
        return false;
    }
    return true;
}

} // namespace engine
