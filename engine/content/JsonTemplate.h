#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"

namespace engine {

/// A template file (`{"template": OBJECT}`) loaded through the asset cache. Copies are
/// built from its data each time; ids inside it are local to each copy.
class JsonTemplate : public TemplateAsset {
public:
    JsonTemplate(nlohmann::json root, std::string path) : root_(std::move(root)), path_(std::move(path)) {}
    std::unique_ptr<SceneObject> build(World& world) const override;
    const nlohmann::json& root() const { return root_; }
    const std::string& path() const { return path_; }

    /// Registers the asset loader for templates (content paths ending in .json).
    static void registerLoader();

private:
    nlohmann::json root_;
    std::string path_;
};

} // namespace engine
