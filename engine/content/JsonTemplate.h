#pragma once
#include <memory>
#include <string>

#include "engine/content/JsonFile.h"
#include "engine/core/World.h"

namespace engine {

/// A template file (`{"template": OBJECT}`) loaded through the asset cache. Copies are
/// built from its data each time; ids inside it are local to each copy.
class JsonTemplate : public TemplateAsset {
public:
    JsonTemplate(std::shared_ptr<JsonFile::Document> doc, std::string path) : doc_(std::move(doc)), path_(std::move(path)) {}
    std::unique_ptr<SceneObject> build(World& world) const override;
    const JsonFile::Value& root() const { return (*doc_)["template"]; }
    const std::shared_ptr<JsonFile::Document>& document() const { return doc_; }
    const std::string& path() const { return path_; }

    /// Registers the asset loader for templates.
    static void registerLoader();

private:
    std::shared_ptr<JsonFile::Document> doc_;
    std::string path_;
};

} // namespace engine
