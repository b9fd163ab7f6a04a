/*
 * Builds a Bullet shape from explicit vertices or a named primitive, either as a convex hull or as
 * a triangle mesh that owns its storage. makeShape picks the source, checks that the vertices are
 * finite, decides between hull and triangles, and bakes the scale into each point. The base
 * class's rescaleShape is kept, so a scale change has the shape built anew. A null result means no
 * shape, and the reason is logged first.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/ClassBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PrimitiveMesh.h"
#include "engine/physics/ShapeChecks.h"

namespace engine {

namespace {
/// A triangle mesh shape that owns its triangles.
struct TriangleStore {
    std::unique_ptr<btTriangleMesh> mesh;
};
class OwnedTriangleMeshShape : private TriangleStore, public btBvhTriangleMeshShape {
public:
    // The store is the first base, so the triangles exist before the Bullet shape reads them and
    // outlive it; the shape itself only keeps a pointer to them.
    explicit OwnedTriangleMeshShape(std::unique_ptr<btTriangleMesh> m)
        : TriangleStore{std::move(m)}, btBvhTriangleMeshShape(mesh.get(), true) {}
};
} // namespace

void MeshCollider::describe(ClassBuilder<MeshCollider>& c) {
    c.fields(FIELD(mesh), FIELD(convex), FIELD(vertices), FIELD(indices));
}

std::string MeshCollider::resolvedMeshName() const {
    if (!mesh.empty()) return mesh;
    // The object's renderer names its mesh; read it through reflection so physics does not
    // depend on the renderer.
    if (GameComponent* r = object().componentByClass("MeshRenderer"))
        if (const ClassInfo* info = r->classInfo())
            if (const FieldInfo* f = info->field("mesh")) {
                const Json j = f->encode(*r);
                if (j.is_string()) return j.get<std::string>();
            }
    return {};
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(const Vec3& scale, bool onMovingBody) const {
    PrimitiveMesh m;
    if (!vertices.empty()) {
        m.vertices = vertices;
        m.indices = indices;
    } else {
        const std::string name = resolvedMeshName();
        if (!PrimitiveMesh::build(name, m)) {
            Log::write("MeshCollider on " + object().path() + ": no mesh (\"" + name + "\" is not a known mesh); no shape");
            return nullptr;
        }
    }
    const Vec3 s = shapecheck::scale(scale);
    for (Vec3& v : m.vertices)
        if (!math::finite(v)) {
            Log::write("MeshCollider on " + object().path() + ": a vertex is not finite; no shape");
            return nullptr;
        }
    // Fewer than three indices cannot make a face, so the points alone are used.
    bool hull = convex || m.indices.size() < 3;
    if (!hull && onMovingBody) {
        Log::write("MeshCollider on " + object().path() + ": a triangle mesh cannot move with a body; using its convex hull");
        hull = true;
    }
    if (hull) {
        auto shape = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update, which is then done once for all points.
        for (const Vec3& v : m.vertices) shape->addPoint(bt::vec(v * s), false);
        shape->recalcLocalAabb();
        shape->optimizeConvexHull();
        return shape;
    }
    auto tris = std::make_unique<btTriangleMesh>();
    const int n = int(m.vertices.size());
    // Leftover indices are ignored: with 7 of them, faces start at 0 and 3 and the last index is
    // unused.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const int a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
            Log::write("MeshCollider on " + object().path() + ": triangle " + std::to_string(i / 3) +
                       " names a vertex out of range; skipped");
            continue;
        }
        tris->addTriangle(bt::vec(m.vertices[size_t(a)] * s), bt::vec(m.vertices[size_t(b)] * s), bt::vec(m.vertices[size_t(c)] * s));
    }
    // Reached when every face was skipped above; no tree is built over an empty mesh.
    if (tris->getNumTriangles() == 0) {
        Log::write("MeshCollider on " + object().path() + ": no triangles; no shape");
        return nullptr;
    }
    return std::make_unique<OwnedTriangleMeshShape>(std::move(tris));
}

uint64_t MeshCollider::shapeDigest() const {
    uint64_t h = digest({center.x, center.y, center.z, convex ? 1.0f : 0.0f, float(vertices.size()), float(indices.size())});
    for (char ch : mesh) h = (h ^ uint64_t(uint8_t(ch))) * 1099511628211ull;
    // The shifted running value makes the order count; with a plain XOR two equal vertices would
    // cancel out.
    for (const Vec3& v : vertices) h ^= digest({v.x, v.y, v.z}) + (h << 6);
    return h;
}

} // namespace engine
