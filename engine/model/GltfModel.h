#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class AnimationClip;
class AnimationControllerAsset;
class Material;
class Mesh;
class Skin;

/// A glTF 2.0 model (.glb or .gltf under content/) read into the engine's own assets: the
/// node tree, a mesh and a material per primitive, skins, and each animation as a clip. The
/// model is what a template reference to the file builds (GltfTemplate), and its parts are
/// reachable by content path:
///   "models/robot.glb#Body"      the mesh Body (its first primitive; "#Body:1" the second)
///   "models/robot.glb#Toy"       the material Toy
///   "models/robot.glb#Armature"  the skin Armature
///   "models/robot.glb#run"       the clip run
///   "models/robot.glb#controller" one state per clip, named after it ("idle" first if there)
/// A mesh named "<name>_coarse" is the version of <name> drawn when it is small on screen.
/// Positions are in the engine's left-handed frame: the file's right-handed x is mirrored, so
/// the model's front (+z in glTF) stays +z and its right (-x in glTF) becomes +x.
class GltfModel {
public:
    struct Primitive {
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> material; ///< null: the renderer's default look
        std::string meshPath;               ///< the content path of the part
        std::string materialPath;
    };
    struct MeshEntry {
        std::string name;
        std::vector<Primitive> primitives;
        int coarseOf = -1; ///< this is the coarse version of that mesh ("<name>_coarse"); its nodes are not drawn
    };
    struct SkinEntry {
        std::string name;
        std::string path;
        std::shared_ptr<Skin> skin;
        std::vector<int> joints; ///< node index of each joint
    };
    struct Node {
        std::string name;   ///< unique among its siblings
        int parent = -1;
        std::vector<int> children;
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1};
        int mesh = -1;
        int skin = -1;
        std::string collider; ///< from the node's extras: "mesh", "convex" or ""
    };

    std::string path;            ///< content path of the file
    std::vector<Node> nodes;
    std::vector<int> roots;      ///< nodes of the scene shown, in order
    std::vector<MeshEntry> meshes;
    std::vector<SkinEntry> skins;
    std::vector<std::shared_ptr<AnimationClip>> clips;
    std::shared_ptr<AnimationControllerAsset> controller; ///< null when there are no clips

    /// The slash-separated path of a node below the model's root object.
    std::string nodePath(int node) const;
    size_t triangleCount() const;

    /// Reads a model file; nullptr with `error` naming the file and what is wrong.
    /// `contentPath` is the file's path under content/ (for part names and log lines);
    /// files it refers to are read only from under the content root.
    static std::shared_ptr<GltfModel> load(const std::filesystem::path& file, const std::string& contentPath, std::string& error);
    /// The same from bytes in memory (a .glb, or a .gltf's JSON when `binary` is false).
    static std::shared_ptr<GltfModel> fromMemory(const std::vector<unsigned char>& bytes, bool binary, const std::string& contentPath,
                                                 const std::filesystem::path& baseDir, std::string& error);
};

} // namespace engine
