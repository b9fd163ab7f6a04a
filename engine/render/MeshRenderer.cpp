/*
 * Resolves the mesh and the material a renderer draws with, both on demand. meshData caches its
 * lookup by name and worldBounds goes through it, so a changed `mesh` takes effect at the next
 * call of either.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/AssetCache.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"

namespace engine {

void MeshRenderer::describe(ClassBuilder<MeshRenderer>& c) {
    c.fields(FIELD(mesh), FIELD(material), FIELD(color), FIELD(castShadows), FIELD(receiveShadows));
}

Material& MeshRenderer::materialInstance() {
    // Also true when `material` was reassigned after an earlier call: the new one is cloned and
    // takes the old instance's place.
    if (!instance_ || material != instance_) {
        if (material) {
            instance_ = material->clone();
        } else {
            instance_ = std::make_shared<Material>();
            instance_->color = color;
        }
        material = instance_;
    }
    return *instance_;
}

const Mesh* MeshRenderer::meshData() const {
    if (resolvedName_ != mesh || (!resolved_ && resolvedName_.empty())) {
        resolvedName_ = mesh;
        resolved_ = Mesh::primitive(mesh);
        loaded_.reset();
        std::string error;
        // Primitives come first; a name with '#' is then tried as an asset, and loaded_ keeps that
        // mesh alive for resolved_.
        if (!resolved_ && mesh.find('#') != std::string::npos) {
            loaded_ = AssetCache::load<Mesh>(mesh, error);
            resolved_ = loaded_.get();
        }
        if (!resolved_)
            Log::write("MeshRenderer on " + object().path() + ": unknown mesh \"" + mesh + "\"" + (error.empty() ? "" : " (" + error + ")") +
                       "; nothing drawn");
    }
    return resolved_;
}

Bounds MeshRenderer::worldBounds() const {
    const Mesh* m = meshData();
    if (!m) return {object().position(), object().position()};
    return m->bounds.transformed(object().localToWorld());
}

} // namespace engine
