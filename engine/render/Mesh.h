#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Vertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0, 0};
};

/// The joints that move a vertex of a skinned mesh and how much each counts (the weights
/// add up to 1; unused slots have weight 0).
struct VertexSkin {
    uint16_t joints[4] = {0, 0, 0, 0};
    float weights[4] = {1, 0, 0, 0};
};

/// An axis-aligned box.
struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    /// The box around this one after `m` (a world box around a local one).
    Bounds transformed(const Mat4& m) const;
};

/// Triangles with normals and texture coordinates. The primitives have the sizes the
/// physics shapes use: "box" a 1 m cube, "sphere" 1 m across, "cylinder" and "capsule"
/// 2 m tall and 1 m across, "cone" 1 m tall and 1 m across (tip up), "plane" 10 m square in
/// x-z facing up, "wedge" a 1 m ramp rising toward +z. All are centred on the origin.
///
/// Meshes read from model files may carry more per vertex, each list empty or as long as
/// `vertices`: colours (multiplying the material's), tangents (xyz along +u and, in w, the
/// side +v lies on, for normal maps; the primitives have them), and the joints and weights of
/// a skinned mesh.
class Mesh {
public:
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices; ///< triangles, counter-clockwise seen from outside
    std::vector<Color> colors;
    std::vector<Vec4> tangents;
    std::vector<VertexSkin> skin;
    Bounds bounds;
    /// A version with fewer triangles drawn instead when the mesh is small on screen (a
    /// model's "<name>_coarse" mesh), with the same skin; null when there is none.
    std::shared_ptr<const Mesh> coarse;

    /// A shared primitive by name; nullptr for an unknown name. Detail 1 is the coarse
    /// version the renderer uses when the shape is small on screen (the flat-sided shapes
    /// have only one).
    static const Mesh* primitive(std::string_view name, int detail = 0);
    static const std::vector<std::string>& primitiveNames();

    static Mesh box();
    static Mesh sphere(int segments = 16, int rings = 10);
    static Mesh cylinder(int segments = 16);
    static Mesh capsule(int segments = 16, int capRings = 4);
    static Mesh cone(int segments = 16);
    static Mesh plane(int cells = 1);
    static Mesh wedge();

    void computeBounds();
    /// Makes `tangents` from the positions, normals and texture coordinates: per triangle
    /// the directions in which u and v grow, summed over the triangles at each vertex by
    /// their areas, then made perpendicular to the vertex normal. w is the side +v lies on
    /// (bitangent = w * cross(normal, tangent)). A vertex whose triangles have no usable
    /// texture coordinates gets any tangent in its surface.
    void computeTangents();
    size_t triangleCount() const { return indices.size() / 3; }
};

} // namespace engine
