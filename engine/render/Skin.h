#pragma once
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

/// The bind pose of a skinned mesh, shared by every copy of the model: per joint the matrix
/// that takes a vertex from the mesh's space into the joint's space as it was when the mesh
/// was bound (the inverse bind matrix), and the box, in that joint's space, around the
/// vertices the joint moves, so that a posed mesh can be culled without skinning it on the CPU.
class Skin {
public:
    /// The vertex shader takes this many joints per mesh (GLES 3.0 guarantees 256 vertex
    /// uniform vectors; three per joint leaves room for the rest).
    static constexpr int kMaxJoints = 64;

    std::string name;
    std::vector<Mat4> inverseBind;
    std::vector<Bounds> jointBounds; ///< min > max for a joint that moves no vertex

    size_t jointCount() const { return inverseBind.size(); }
    /// Grows `jointBounds` around the vertices of a mesh bound to this skin (a vertex counts
    /// for every joint that has a weight above 0.2 on it).
    void includeMesh(const Mesh& mesh);
};

} // namespace engine
