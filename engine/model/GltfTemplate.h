#pragma once
#include <memory>
#include <string>

#include "engine/core/World.h"

namespace engine {

class GltfModel;

/// A model file used as a template: each copy is the model's node tree under one root
/// object named after the file, with a MeshRenderer (or SkinnedMeshRenderer, its bones the
/// copy's own joint objects) per mesh primitive, a MeshCollider where a node's extras ask for
/// one ("collider": "mesh" for static geometry, "convex" for a hull that can move with a
/// body), and an AnimationController playing the model's clips by name when it has any.
/// A primitive after the first of a node goes on a child named "<node>:<index>".
///
/// A model that does not load still makes a template: one magenta and black box, so the
/// scene loads and the fault shows; the reason was logged once when it was read.
class GltfTemplate : public TemplateAsset {
public:
    GltfTemplate(std::shared_ptr<const GltfModel> model, std::string path) : model_(std::move(model)), path_(std::move(path)) {}
    std::unique_ptr<SceneObject> build(World& world) const override;
    const GltfModel* model() const { return model_.get(); }

private:
    std::shared_ptr<const GltfModel> model_; ///< null: the placeholder
    std::string path_;
};

} // namespace engine
