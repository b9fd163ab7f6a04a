/*
 * Loads template files for the asset cache and builds a fresh detached object tree from the kept
 * document on each call. The loader checks the file's shape once, so build can rely on the
 * "template" object being there.
 */
#include "engine/content/JsonTemplate.h"

#include "engine/content/JsonFile.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/AssetCache.h"
#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<SceneObject> JsonTemplate::build(World& world) const {
    SceneBuilder b(world, path_);
    // Starting the stack with this template's own path lets the builder catch a template that
    // contains itself.
    b.setTemplateStack({path_});
    std::unique_ptr<SceneObject> root = b.buildOne(this->root());
    if (root) b.applyFields();
    for (const auto& e : b.errors()) Log::write(e);
    if (!root) {
        // A failed build still yields an object, inactive and named after the file, instead of
        // null.
        root = world.createDetached("(broken template " + path_ + ")");
        root->setActive(false);
    }
    return root;
}

void JsonTemplate::registerLoader() {
    AssetCache::registerLoader<TemplateAsset>([](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<TemplateAsset> {
        auto doc = JsonFile::read(file, error);
        if (!doc) return nullptr;
        if (!doc->IsObject() || !doc->HasMember("template") || !(*doc)["template"].IsObject()) {
            error = file.generic_string() + ": a template file holds {\"template\": {...object...}}";
            return nullptr;
        }
        std::error_code ec;
        std::string rel = std::filesystem::relative(file, AssetCache::contentRoot(), ec).generic_string();
        if (ec || rel.empty()) rel = file.generic_string();
        return std::make_shared<JsonTemplate>(std::move(doc), rel);
    });
}

} // namespace engine
