/*
 * Widens a box per joint, in that joint's bind space, around the mesh vertices it noticeably
 * moves.
 */
#include "engine/render/Skin.h"

#include <limits>

namespace engine {

void Skin::includeMesh(const Mesh& mesh) {
    const float big = std::numeric_limits<float>::max();
    // Boxes start inverted, so the first vertex sets both corners; further meshes widen them while
    // the joint count stays the same.
    if (jointBounds.size() != inverseBind.size()) jointBounds.assign(inverseBind.size(), Bounds{Vec3(big), Vec3(-big)});
    for (size_t v = 0; v < mesh.vertices.size() && v < mesh.skin.size(); ++v)
        for (int k = 0; k < 4; ++k) {
            const size_t j = mesh.skin[v].joints[k];
            if (mesh.skin[v].weights[k] <= 0.2f || j >= inverseBind.size()) continue;
            const Vec3 p = Vec3(inverseBind[j] * Vec4(mesh.vertices[v].position, 1));
            jointBounds[j].min = glm::min(jointBounds[j].min, p);
            jointBounds[j].max = glm::max(jointBounds[j].max, p);
        }
}

} // namespace engine
