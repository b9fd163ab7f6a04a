#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tinygltf {
class Model;
}

namespace engine {

class GltfModel;

/// Turns a parsed glTF document into a GltfModel. Every index, count and byte range in the
/// file is checked before it is used: a model file is outside input, and a bad one fails
/// with the reason (the first problem found), never with a crash.
///
/// Read: triangle primitives (indexed or not) with POSITION, NORMAL (made when missing),
/// TEXCOORD_0, COLOR_0, TANGENT (made when a normal map needs them), JOINTS_0 / WEIGHTS_0;
/// materials (base colour factor and texture, emissive factor and texture, the normal map and
/// its scale, alpha mode, KHR_materials_unlit; every map on TEXCOORD_0); skins of at most
/// Skin::kMaxJoints joints; animations of translation, rotation and scale (cubic splines
/// keep their key values and are drawn linear). Refused: other primitive modes, sparse
/// accessors, morph targets, and any extension the file requires that is not read here.
class GltfReader {
public:
    /// Checks the container of a .glb (header, chunk sizes) before the parser sees it.
    static bool checkGlb(const std::vector<unsigned char>& bytes, std::string& error);
    /// Checks the document's JSON before the parser sees it: nesting at most kMaxDepth deep
    /// (the parser and its copy of "extras" recurse), and every buffer view inside the buffer
    /// it names (the parser reads images from buffer views as they are). JSON the check
    /// cannot read is left to the parser to refuse in its own words.
    static bool checkLayout(const std::string& json, std::string& error);
    static constexpr int kMaxDepth = 64;
    /// Converts `doc`; `model.path` names the parts. False with `error` set.
    static bool convert(const tinygltf::Model& doc, GltfModel& model, std::string& error);
};

} // namespace engine
