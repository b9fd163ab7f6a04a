#pragma once
#include <string>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

/// A collider shaped like a mesh: the convex hull of its vertices (`convex`, usable on
/// moving bodies) or the triangle mesh itself (static only; on a moving body it falls back
/// to the hull, with a log line). The mesh is `vertices`/`indices` when given, else the
/// primitive named by `mesh` ("box", "sphere", "cylinder", "capsule", "cone", "plane",
/// "wedge"), else the `mesh` of the object's MeshRenderer.
class MeshCollider : public Collider {
public:
    std::string mesh;
    bool convex = false;
    std::vector<Vec3> vertices;
    std::vector<int> indices; ///< triangles, three per face; empty with vertices = hull only
    static void describe(ClassBuilder<MeshCollider>& c);

protected:
    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale, bool onMovingBody) const override;
    uint64_t shapeDigest() const override;

private:
    std::string resolvedMeshName() const;
};

} // namespace engine
