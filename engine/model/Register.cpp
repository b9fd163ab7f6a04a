/*
 * Connects model files to the asset cache. Reading a model publishes its parts as a side effect,
 * and both the template loader and the part loader get there by asking the cache for the
 * GltfModel. Parts are stored under the paths the model itself carries, since templates refer to
 * meshes and skins by those strings.
 */
#include "engine/model/Register.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationControllerAsset.h"
#include "engine/core/AssetCache.h"
#include "engine/core/Log.h"
#include "engine/model/GltfModel.h"
#include "engine/model/GltfTemplate.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Skin.h"
#include "engine/physics/PrimitiveMesh.h"

namespace engine {

namespace {

// Gives the path relative to the content root, with forward slashes; when none can be formed, the
// file's own path is used instead.
std::string contentPathOf(const std::filesystem::path& file) {
    std::error_code ec;
    std::string rel = std::filesystem::relative(file, AssetCache::contentRoot(), ec).generic_string();
    return ec || rel.empty() ? file.generic_string() : rel;
}

/// Reads the model and puts its parts under "file#name".
std::shared_ptr<GltfModel> loadModel(const std::filesystem::path& file, std::string& error) {
    const std::string path = contentPathOf(file);
    auto model = GltfModel::load(file, path, error);
    if (!model) return nullptr;
    for (const auto& mesh : model->meshes)
        for (const auto& p : mesh.primitives) {
            AssetCache::put<Mesh>(p.meshPath, p.mesh);
            if (p.material) AssetCache::put<Material>(p.materialPath, p.material);
            // Positions and indices again, under the render mesh's path but as another type, so
            // one meshPath serves both renderer and collider.
            auto shape = std::make_shared<PrimitiveMesh>();
            for (const auto& v : p.mesh->vertices) shape->vertices.push_back(v.position);
            for (uint32_t i : p.mesh->indices) shape->indices.push_back(int(i));
            AssetCache::put<PrimitiveMesh>(p.meshPath, shape);
        }
    for (const auto& s : model->skins) AssetCache::put<Skin>(s.path, s.skin);
    for (const auto& c : model->clips) AssetCache::put<AnimationClip>(path + "#" + c->name, c);
    if (model->controller) AssetCache::put<AnimationControllerAsset>(path + "#controller", model->controller);
    return model;
}

// Returns a template even on failure, with a null model inside; the reason goes to the log and the
// caller's error string stays untouched.
std::shared_ptr<TemplateAsset> loadTemplate(const std::filesystem::path& file, std::string&) {
    const std::string path = contentPathOf(file);
    std::string error;
    auto model = AssetCache::load<GltfModel>(path, error);
    // A broken model still gives the scene something visible to draw.
    if (!model) Log::write("model " + (error.empty() ? path + ": could not be read" : error) + "; drawing the placeholder");
    return std::make_shared<GltfTemplate>(model, path);
}

// True means the model loaded, not that a particular named part exists in it.
bool loadParts(const std::string& path, std::string& error) { return AssetCache::load<GltfModel>(path, error) != nullptr; }

} // namespace

void registerModelComponents() {
    for (const char* ext : {".glb", ".gltf"}) {
        AssetCache::registerLoader<GltfModel>(ext, loadModel);
        AssetCache::registerLoader<TemplateAsset>(ext, loadTemplate);
        AssetCache::registerPartLoader(ext, loadParts);
    }
}

} // namespace engine
