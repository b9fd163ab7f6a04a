#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// Vertices and triangles of the named primitive meshes, in the sizes the renderer draws
/// them: "box" 1 m cube, "sphere" 1 m across, "cylinder" and "capsule" 2 m tall and 1 m
/// across, "cone" 1 m tall and 1 m across, "plane" 10 m square in x-z facing up, "wedge"
/// a 1 m ramp rising toward +z.
struct PrimitiveMesh {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    /// A primitive, or a mesh of a model file by its content path ("models/house.glb#Walls").
    /// False for an unknown name.
    static bool build(std::string_view name, PrimitiveMesh& out);
};

} // namespace engine
