#include "engine/render/MeshIndexing.h"

#include <meshoptimizer.h>

#include <algorithm>

#include "engine/render/Mesh.h"

namespace engine {

namespace {

/// False when an index names no vertex or the list is not whole triangles: such a mesh is
/// drawn as it is (the renderer's own checks catch it), never handed to the optimiser.
bool usable(const Mesh& mesh) {
    if (mesh.indices.empty() || mesh.indices.size() % 3 != 0) return false;
    return *std::max_element(mesh.indices.begin(), mesh.indices.end()) < mesh.vertices.size();
}

} // namespace

std::vector<uint32_t> MeshIndexing::forDrawing(const Mesh& mesh) {
    if (!usable(mesh)) return mesh.indices;
    std::vector<uint32_t> out(mesh.indices.size());
    meshopt_optimizeVertexCache(out.data(), mesh.indices.data(), mesh.indices.size(), mesh.vertices.size());
    return out;
}

std::vector<uint32_t> MeshIndexing::forCasting(const Mesh& mesh, float maxError) {
    if (!usable(mesh)) return mesh.indices;
    const size_t count = mesh.indices.size(), vertices = mesh.vertices.size();
    // One vertex per place and skin: the shadow pass reads nothing else.
    std::vector<meshopt_Stream> streams = {{&mesh.vertices[0].position, sizeof(Vec3), sizeof(Vertex)}};
    if (mesh.skin.size() == vertices) streams.push_back({mesh.skin.data(), sizeof(VertexSkin), sizeof(VertexSkin)});
    std::vector<uint32_t> welded(count);
    meshopt_generateShadowIndexBufferMulti(welded.data(), mesh.indices.data(), count, vertices, streams.data(), streams.size());
    if (count / 3 > kSimplifyAboveTriangles && maxError > 0) {
        const float* positions = &mesh.vertices[0].position.x;
        const float scale = meshopt_simplifyScale(positions, vertices, sizeof(Vertex));
        if (scale > 0) {
            // Grid clustering: it also merges the small separate parts a toy is built of,
            // which edge collapses cannot. The error it reports is the one that counts and
            // comes out well under the one asked for, so the coarsest grid within maxError
            // is looked for from three times it down.
            std::vector<uint32_t> simplified(count);
            for (int step = 6; step >= 2; --step) {
                float error = 0;
                const size_t kept = meshopt_simplifySloppy(simplified.data(), welded.data(), count, positions, vertices, sizeof(Vertex), 0,
                                                           maxError * float(step) * 0.5f / scale, &error);
                if (kept >= 3 && error * scale <= maxError) {
                    simplified.resize(kept);
                    welded.swap(simplified);
                    break;
                }
            }
        }
    }
    std::vector<uint32_t> out(welded.size());
    meshopt_optimizeVertexCache(out.data(), welded.data(), welded.size(), vertices);
    return out;
}

} // namespace engine
