/*
 * Builds the primitive meshes and works out bounds and tangents for a mesh. Each shape function
 * pushes vertices and triangles into a Builder without caring about winding, then calls finish,
 * which drops degenerate triangles, orders the rest by their normals and computes bounds and
 * tangents. The first lookup of a primitive builds two tables of finished shapes, one full and one
 * coarse. Later lookups hand out pointers into those same tables, so a given shape keeps one
 * address while the program runs.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace engine {

namespace {

constexpr float kPi = math::kPi;

// Holds one mesh under construction. finish moves the mesh out, so a Builder serves for a single
// shape.
struct Builder {
    Mesh m;
    uint32_t add(Vec3 p, Vec3 n, Vec2 uv) {
        m.vertices.push_back({p, n, uv});
        return uint32_t(m.vertices.size() - 1);
    }
    void tri(uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
    /// A flat quad a-b-c-d around its edge.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
        // Four fresh vertices a quad keep its normal flat; faces meeting at an edge need different
        // normals there.
        const uint32_t i = add(a, n, {0, 0});
        add(b, n, {1, 0});
        add(c, n, {1, 1});
        add(d, n, {0, 1});
        tri(i, i + 1, i + 2);
        tri(i, i + 2, i + 3);
    }
    /// Rows of `cols + 1` vertices joined into quads.
    void grid(uint32_t first, int rows, int cols) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // With cols = 4 a row takes 5 vertices, so r = 1, c = 2 gives a = first + 7, b =
                // first + 8, d = first + 12 and e = first + 13. The rows must have been added one
                // after another from `first`.
                const uint32_t a = first + uint32_t(r * (cols + 1) + c);
                const uint32_t b = a + 1, d = a + uint32_t(cols + 1), e = d + 1;
                tri(a, b, e);
                tri(a, e, d);
            }
    }
    /// Drops zero-area triangles (poles, tips) and turns every triangle so that it is
    /// counter-clockwise seen from the side its normals point to. In our left-handed frame
    /// that is when cross(b - a, c - a) points against the normal.
    Mesh finish(std::string name) {
        std::vector<uint32_t> kept;
        kept.reserve(m.indices.size());
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
            const Vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
            const Vec3 cr = glm::cross(pb - pa, pc - pa);
            // The cross product is twice the area long, so this drops areas under about 5e-8. A
            // tolerance is needed because the cosine at a pole may miss zero by rounding.
            if (glm::dot(cr, cr) < 1e-14f) continue;
            const Vec3 n = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
            // Just the sign matters, so the summed normals need no averaging. With normals up, a =
            // (0, 0, 0), b = (1, 0, 0) and c = (0, 0, 1) give a cross product of (0, -1, 0) and
            // stay as they are.
            if (glm::dot(cr, n) > 0) std::swap(b, c);
            kept.insert(kept.end(), {a, b, c});
        }
        m.indices = std::move(kept);
        m.name = std::move(name);
        m.computeBounds();
        m.computeTangents(); // so that a normal-mapped material draws on the primitives too
        return std::move(m);
    }
};

Vec3 ringDir(float angle) { return Vec3(std::cos(angle), 0, std::sin(angle)); }

} // namespace

// Moves the centre, then sums the absolute matrix entries times the extents, which gives the box
// around the turned box without visiting its eight corners. Extents of (1, 1, 1) turned 45 degrees
// about y become about (1.41, 1, 1.41). The matrix must be affine, since w is dropped.
Bounds Bounds::transformed(const Mat4& m) const {
    const Vec3 c = Vec3(m * Vec4(center(), 1));
    const Vec3 e = extents();
    Vec3 ext(0);
    for (int row = 0; row < 3; ++row)
        ext[row] = std::abs(m[0][row]) * e.x + std::abs(m[1][row]) * e.y + std::abs(m[2][row]) * e.z;
    return {c - ext, c + ext};
}

void Mesh::computeBounds() {
    // Without this an empty mesh would keep the inverted start values below as its bounds.
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const auto& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    bounds = {lo, hi};
}

// Adds each triangle's directions of growing u and v to its corners, then flattens the u direction
// onto the surface at each vertex. Normals must have unit length, because the projection does not
// divide by it. A vertex that no usable triangle touches still gets a tangent, so the two arrays
// stay equally long.
void Mesh::computeTangents() {
    const size_t n = vertices.size();
    std::vector<Vec3> along(n, Vec3(0)), up(n, Vec3(0));
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t i[3] = {indices[t], indices[t + 1], indices[t + 2]};
        if (i[0] >= n || i[1] >= n || i[2] >= n) continue;
        const Vertex &a = vertices[i[0]], &b = vertices[i[1]], &c = vertices[i[2]];
        const Vec3 e1 = b.position - a.position, e2 = c.position - a.position;
        const Vec2 d1 = b.uv - a.uv, d2 = c.uv - a.uv;
        // Twice the signed area in texture space, the determinant for solving e1 and e2 in terms
        // of u and v. With d1 = (1, 0) and d2 = (0, 1) it is 1, tu is e1 and tv is e2. Mirrored
        // coordinates make it negative.
        const float r = d1.x * d2.y - d2.x * d1.y;
        if (std::abs(r) < 1e-12f) continue; // no texture area: says nothing about the directions
        const Vec3 tu = (e1 * d2.y - e2 * d1.y) / r, tv = (e2 * d1.x - e1 * d2.x) / r;
        const float area = glm::length(glm::cross(e1, e2));
        const float lu = glm::length(tu), lv = glm::length(tv);
        // Written as !(x > 0) so that NaN is skipped too; one such value would spoil the sums of
        // all three corners.
        if (!(lu > 0) || !(lv > 0) || !std::isfinite(lu) || !std::isfinite(lv)) continue;
        for (uint32_t k : i) {
            // Dividing by the length leaves area as the weight, so a stretched texture counts no
            // more than a tight one.
            along[k] += tu * (area / lu);
            up[k] += tv * (area / lv);
        }
    }
    tangents.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const Vec3 nrm = vertices[k].normal;
        Vec3 t = along[k] - nrm * glm::dot(nrm, along[k]);
        // Nothing was added, or the contributions cancelled out; normalizing such a vector would
        // give noise or NaN.
        if (glm::dot(t, t) < 1e-20f) {
            // Any direction in the surface: the axis least along the normal, flattened onto it.
            const Vec3 axis = std::abs(nrm.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
            // For a unit normal the result is longer than 0.43, so it can be normalized.
            t = axis - nrm * glm::dot(nrm, axis);
        }
        t = glm::normalize(t);
        // The sign is -1 where the texture is mirrored, so that cross(normal, tangent) times w
        // follows growing v.
        const float w = glm::dot(glm::cross(nrm, t), up[k]) < 0 ? -1.0f : 1.0f;
        tangents[k] = Vec4(t, w);
    }
}

Mesh Mesh::box() {
    Builder b;
    const float h = 0.5f;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float s : {1.0f, -1.0f}) {
            const Vec3 n = axes[a] * s;
            // The other two axes in cyclic order: for a = 1, u runs along z and v along x. They do
            // not flip with s, so opposite faces start with opposite winding and finish evens them
            // out.
            const Vec3 u = axes[(a + 1) % 3] * h, v = axes[(a + 2) % 3] * h;
            const Vec3 c = n * h;
            b.quad(c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    return b.finish("box");
}

Mesh Mesh::sphere(int segments, int rings) {
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        const float lat = kPi * (float(r) / float(rings) - 0.5f); // -90..90 degrees
        // The last column repeats the first position with u = 1; sharing the vertices would run
        // the whole texture backwards across the final strip.
        for (int s = 0; s <= segments; ++s) {
            const float lon = 2 * kPi * float(s) / float(segments);
            const Vec3 n = ringDir(lon) * std::cos(lat) + Vec3(0, std::sin(lat), 0);
            b.add(n * 0.5f, n, {float(s) / float(segments), float(r) / float(rings)});
        }
    }
    b.grid(0, rings, segments);
    return b.finish("sphere");
}

Mesh Mesh::cylinder(int segments) {
    Builder b;
    for (int row = 0; row < 2; ++row)
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * float(s) / float(segments);
            b.add(ringDir(a) * 0.5f + Vec3(0, row ? 1.0f : -1.0f, 0), ringDir(a), {float(s) / float(segments), float(row)});
        }
    b.grid(0, 1, segments);
    for (float y : {1.0f, -1.0f}) {
        const Vec3 n(0, y, 0);
        // The caps get their own rim vertices, since the side's normals point outwards and not
        // along y.
        const uint32_t centre = b.add({0, y, 0}, n, {0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            const Vec3 d = ringDir(2 * kPi * float(s) / float(segments));
            b.add(d * 0.5f + Vec3(0, y, 0), n, Vec2(0.5f) + Vec2(d.x, d.z) * 0.5f);
        }
        for (int s = 0; s < segments; ++s) b.tri(centre, centre + 1 + uint32_t(s), centre + 2 + uint32_t(s));
    }
    return b.finish("cylinder");
}

Mesh Mesh::capsule(int segments, int capRings) {
    // Two hemispheres of radius 0.5 whose centres sit 0.5 m above and below the middle,
    // joined by the straight band between their equators: 2 m tall in all.
    Builder b;
    // The equator is added twice, once for each half, and the grid between those two rows is the
    // straight band. With capRings = 2 the six rows lie at -90, -45, 0, 0, 45 and 90 degrees.
    // capRings must be at least 1, as it is a divisor.
    const int rows = 2 * (capRings + 1);
    for (int r = 0; r < rows; ++r) {
        const bool top = r > capRings;
        const int k = top ? r - (capRings + 1) : r;
        const float lat = top ? (kPi / 2) * float(k) / float(capRings) : (kPi / 2) * (float(k) / float(capRings) - 1);
        const float yOffset = top ? 0.5f : -0.5f;
        for (int s = 0; s <= segments; ++s) {
            const float lon = 2 * kPi * float(s) / float(segments);
            const Vec3 n = ringDir(lon) * std::cos(lat) + Vec3(0, std::sin(lat), 0);
            const Vec3 p = n * 0.5f + Vec3(0, yOffset, 0);
            // v follows height, from 0 at y = -1 to 1 at y = 1, so the band gets its fair share of
            // the texture.
            b.add(p, n, {float(s) / float(segments), (p.y + 1) / 2});
        }
    }
    b.grid(0, rows - 1, segments);
    return b.finish("capsule");
}

Mesh Mesh::cone(int segments) {
    Builder b;
    // Side normals lean up by the slope: radius 0.5 over height 1.
    const float ny = 0.5f, nr = 1.0f;
    const float len = std::sqrt(ny * ny + nr * nr);
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2 * kPi * float(s) / float(segments), a1 = 2 * kPi * float(s + 1) / float(segments);
        const float am = (a0 + a1) / 2;
        // Each segment has its own tip vertex, facing the segment's middle; one shared tip could
        // not face all sides.
        const uint32_t tip = b.add({0, 0.5f, 0}, (ringDir(am) * nr + Vec3(0, ny, 0)) / len, {0.5f, 1});
        const uint32_t p0 = b.add(ringDir(a0) * 0.5f + Vec3(0, -0.5f, 0), (ringDir(a0) * nr + Vec3(0, ny, 0)) / len, {float(s) / float(segments), 0});
        const uint32_t p1 = b.add(ringDir(a1) * 0.5f + Vec3(0, -0.5f, 0), (ringDir(a1) * nr + Vec3(0, ny, 0)) / len, {float(s + 1) / float(segments), 0});
        b.tri(tip, p0, p1);
    }
    const Vec3 down(0, -1, 0);
    const uint32_t centre = b.add({0, -0.5f, 0}, down, {0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
        const Vec3 d = ringDir(2 * kPi * float(s) / float(segments));
        b.add(d * 0.5f + Vec3(0, -0.5f, 0), down, Vec2(0.5f) + Vec2(d.x, d.z) * 0.5f);
    }
    for (int s = 0; s < segments; ++s) b.tri(centre, centre + 1 + uint32_t(s), centre + 2 + uint32_t(s));
    return b.finish("cone");
}

Mesh Mesh::plane(int cells) {
    Builder b;
    // Guards the divisions below against zero cells.
    cells = std::max(cells, 1);
    for (int r = 0; r <= cells; ++r)
        for (int c = 0; c <= cells; ++c) {
            const float u = float(c) / float(cells), v = float(r) / float(cells);
            b.add({(u - 0.5f) * 10, 0, (v - 0.5f) * 10}, {0, 1, 0}, {u, v});
        }
    b.grid(0, cells, cells);
    return b.finish("plane");
}

Mesh Mesh::wedge() {
    Builder b;
    const float h = 0.5f;
    b.quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0}); // bottom
    b.quad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});       // back wall
    // The ramp climbs from the bottom edge at -z to the top edge at +z, so its normal leans
    // towards -z.
    const Vec3 slope = glm::normalize(Vec3(0, 1, -1));
    b.quad({-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}, slope);
    for (float x : {-h, h}) {
        const Vec3 n(x > 0 ? 1.0f : -1.0f, 0, 0);
        const uint32_t i = b.add({x, -h, -h}, n, {0, 0});
        b.add({x, -h, h}, n, {1, 0});
        b.add({x, h, h}, n, {1, 1});
        b.tri(i, i + 1, i + 2);
    }
    return b.finish("wedge");
}

const std::vector<std::string>& Mesh::primitiveNames() {
    static const std::vector<std::string> names = {"box", "sphere", "cylinder", "capsule", "cone", "plane", "wedge"};
    return names;
}

// Any detail above 0 asks for the coarse shape. Box, plane and wedge have none and fall through to
// the full table, and an unknown name gives null.
const Mesh* Mesh::primitive(std::string_view name, int detail) {
    using Table = std::map<std::string, Mesh, std::less<>>;
    static const Table full = [] {
        Table m;
        m.emplace("box", box());
        m.emplace("sphere", sphere());
        m.emplace("cylinder", cylinder());
        m.emplace("capsule", capsule());
        m.emplace("cone", cone());
        m.emplace("plane", plane());
        m.emplace("wedge", wedge());
        return m;
    }();
    static const Table coarse = [] {
        Table m;
        // Eight segments and six rings make 9 * 7 = 63 vertices, seam and poles included.
        m.emplace("sphere", sphere(8, 6));
        m.emplace("cylinder", cylinder(8));
        m.emplace("capsule", capsule(8, 2));
        m.emplace("cone", cone(8));
        return m;
    }();
    if (detail > 0)
        if (auto it = coarse.find(name); it != coarse.end()) return &it->second;
    auto it = full.find(name);
    return it == full.end() ? nullptr : &it->second;
}

} // namespace engine
