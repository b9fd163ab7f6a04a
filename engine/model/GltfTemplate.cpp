/*
 * Builds a detached object tree from a loaded model in two passes over its nodes. The first walks
 * down from the roots, creates an object for each node it reaches and records it by node index;
 * the second adds renderers and colliders. The split matters because a skin finds its bones by
 * node index, and a joint may come later in the node list than the mesh that uses it.
 */
#include "engine/model/GltfTemplate.h"

#include <filesystem>

#include "engine/anim/AnimationController.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/model/GltfModel.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/physics/MeshCollider.h"

namespace engine {

namespace {

// Made on the first call; later calls return the same object, so changing it affects each holder.
std::shared_ptr<Material> placeholderMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>();
        mat->setTexture("_MainTex", Texture::placeholder());
        return mat;
    }();
    return m;
}

} // namespace

std::unique_ptr<SceneObject> GltfTemplate::build(World& world) const {
    const std::string stem = std::filesystem::path(path_).stem().string();
    std::unique_ptr<SceneObject> root = world.createDetached(stem.empty() ? std::string("Model") : stem);
    if (!model_) {
        auto& r = root->addComponent<MeshRenderer>();
        r.mesh = "box";
        r.material = placeholderMaterial();
        return root;
    }
    const GltfModel& m = *model_;
    std::vector<SceneObject*> objects(m.nodes.size(), nullptr);
    // Parents before children: walk from the roots.
    std::vector<std::pair<int, SceneObject*>> stack;
    // Pushed in reverse because the stack pops from the back: roots 3, 5 go on as 5, 3 and come
    // off as 3, 5, so siblings are attached in the model's order.
    for (auto it = m.roots.rbegin(); it != m.roots.rend(); ++it) stack.emplace_back(*it, root.get());
    while (!stack.empty()) {
        auto [index, parent] = stack.back();
        stack.pop_back();
        const GltfModel::Node& node = m.nodes[size_t(index)];
        auto obj = world.createDetached(node.name);
        obj->setLocalPosition(node.position);
        obj->setLocalRotation(node.rotation);
        obj->setLocalScale(node.scale);
        // Taken before ownership moves into the tree; the index table and the children's stack
        // entries still need the pointer.
        SceneObject* o = obj.get();
        world.attach(std::move(obj), parent); // under a detached root: no hooks yet
        objects[size_t(index)] = o;
        for (auto c = node.children.rbegin(); c != node.children.rend(); ++c) stack.emplace_back(*c, o);
    }
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        const GltfModel::Node& node = m.nodes[i];
        SceneObject* o = objects[i];
        // A node that no root reaches has no object, and a negative mesh index means the node
        // draws nothing.
        if (!o || node.mesh < 0 || m.meshes[size_t(node.mesh)].coarseOf >= 0) continue; // a coarse mesh draws through its full one
        const auto& prims = m.meshes[size_t(node.mesh)].primitives;
        for (size_t k = 0; k < prims.size(); ++k) {
            SceneObject* target = o;
            if (k > 0) {
                auto child = world.createDetached(node.name + ":" + std::to_string(k));
                target = child.get();
                world.attach(std::move(child), o);
            }
            MeshRenderer* r = nullptr;
            if (node.skin >= 0) {
                const GltfModel::SkinEntry& skin = m.skins[size_t(node.skin)];
                auto& s = target->addComponent<SkinnedMeshRenderer>();
                s.skin = skin.path;
                for (int j : skin.joints) s.bones.push_back(Ref<SceneObject>(objects[size_t(j)]));
                r = &s;
            } else {
                r = &target->addComponent<MeshRenderer>();
            }
            r->mesh = prims[k].meshPath;
            r->material = prims[k].material;
            if (!node.collider.empty()) {
                auto& c = target->addComponent<MeshCollider>();
                c.mesh = prims[k].meshPath;
                // Any other non-empty value gives a non-convex collider.
                c.convex = node.collider == "convex";
            }
        }
    }
    if (m.controller) root->addComponent<AnimationController>().controller = m.controller;
    return root;
}

} // namespace engine
