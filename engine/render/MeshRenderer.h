#pragma once
#include <memory>
#include <string>

#include "engine/core/GameComponent.h"
#include "engine/render/Mesh.h"

namespace engine {

class Material;

/// Draws a mesh with a material at its object's transform. Without a material the mesh is
/// lit in `color`. `mesh` names a primitive ("box", ...) or a mesh of a model file
/// ("models/coin.glb#Coin"; "#Coin:1" for its second primitive).
class MeshRenderer : public GameComponent {
public:
    std::string mesh = "box";  ///< "box", "sphere", "cylinder", "capsule", "cone", "plane", "wedge", or a model's mesh
    std::shared_ptr<Material> material;
    Color color{1, 1, 1, 1};
    bool castShadows = true;
    bool receiveShadows = true;

    static void describe(ClassBuilder<MeshRenderer>& c);

    /// This renderer's own copy of its material (made on first call from `material`, or from
    /// `color` when there is none); `material` then points at it, so changing it changes only
    /// this renderer.
    Material& materialInstance();
    /// The mesh drawn (nullptr for an unknown name, which is logged once).
    const Mesh* meshData() const;
    /// The world box around the mesh.
    Bounds worldBounds() const;

private:
    std::shared_ptr<Material> instance_;
    mutable std::string resolvedName_;
    mutable const Mesh* resolved_ = nullptr;
    mutable std::shared_ptr<const Mesh> loaded_; ///< a model's mesh, held while named
};

} // namespace engine
