#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Mesh;

/// Index lists that make a mesh cheaper to draw, made once when it goes to the GPU.
///
/// `forDrawing`: the same triangles in an order that reuses each vertex while the
/// rasteriser still holds it shaded (the software GL keeps a few hundred), so fewer vertices
/// are shaded per instance. `forCasting`: for the depth-only shadow pass, where only the
/// positions (and the joints that move them) matter: vertices that differ only by normal,
/// texture coordinate, colour or tangent become one, and a mesh of more than a few dozen
/// triangles is simplified as long as no surface moves more than `maxError` metres (its
/// own units), so that its shadow keeps its outline.
class MeshIndexing {
public:
    static std::vector<uint32_t> forDrawing(const Mesh& mesh);
    static std::vector<uint32_t> forCasting(const Mesh& mesh, float maxError);
    /// Below this many triangles a caster is only welded, not simplified: small shapes
    /// (a box has 12) have nothing to spare.
    static constexpr size_t kSimplifyAboveTriangles = 64;
};

} // namespace engine
