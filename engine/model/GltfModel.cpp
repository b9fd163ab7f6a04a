#include "engine/model/GltfModel.h"

#include <tiny_gltf.h>

#include <cstring>

#include "engine/core/AssetCache.h"
#include "engine/core/FileReader.h"
#include "engine/model/GltfReader.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {

constexpr uintmax_t kMaxFileBytes = uintmax_t(256) << 20; ///< a model, or a buffer or image it names

/// Files a model names (buffers, images) are read only from under the content root: a
/// path that leaves it is refused, whatever the file says, and so is one that leads out
/// through a link (AssetCache::reallyInside).
struct Sandbox {
    std::filesystem::path root;
    /// The path under content/, for messages and the link check.
    std::string shown(const std::string& file) const {
        return std::filesystem::path(file).lexically_normal().lexically_relative(root).generic_string();
    }
    bool inside(const std::string& file) const {
        const std::filesystem::path p = std::filesystem::path(file).lexically_normal();
        auto r = root.begin();
        auto q = p.begin();
        for (; r != root.end(); ++r, ++q)
            if (q == p.end() || *q != *r) return false;
        return true;
    }
};

/// Where `p` really is (links followed), absolute; as written when that cannot be known.
std::filesystem::path absoluteNormal(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::path a = std::filesystem::weakly_canonical(p, ec);
    if (ec) a = std::filesystem::absolute(p, ec);
    return (ec ? p : a).lexically_normal();
}

/// `error` names the file by `shown` (its path under content/).
bool readFile(const std::filesystem::path& file, const std::string& shown, std::vector<unsigned char>& out, std::string& error) {
    std::string bytes;
    if (!FileReader::readAll(file, bytes, error, kMaxFileBytes)) {
        const std::string prefix = file.generic_string() + ":";
        if (error.rfind(prefix, 0) == 0) error = shown + ":" + error.substr(prefix.size());
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool sandboxExists(const std::string& file, void*) {
    // Whatever exists is handed to sandboxRead, which refuses what lies outside content/ in
    // words of its own (not the parser's "File not found").
    std::error_code ec;
    return std::filesystem::exists(file, ec);
}

// Names are used as written, with no expansion of home or environment variables.
std::string sandboxExpand(const std::string& file, void*) { return file; }

bool sandboxRead(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* user) {
    const auto* s = static_cast<const Sandbox*>(user);
    if (!s->inside(file)) {
        if (err) *err += "'" + file + "' is outside content/; refused\n";
        return false;
    }
    const std::string shown = s->shown(file);
    std::string why;
    if (!AssetCache::reallyInside(AssetCache::contentRoot() / shown, shown, why) || !readFile(file, shown, *out, why)) {
        if (err) *err += why + "\n";
        return false;
    }
    return true;
}

bool sandboxWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

} // namespace

// Climbs from the node to its root and puts each name in front. An index out of range gives an
// empty path, and the parent links must not form a loop.
std::string GltfModel::nodePath(int node) const {
    std::string p;
    for (int n = node; n >= 0 && size_t(n) < nodes.size(); n = nodes[size_t(n)].parent)
        p = p.empty() ? nodes[size_t(n)].name : nodes[size_t(n)].name + "/" + p;
    return p;
}

// Counts each mesh once however many nodes use it, coarse versions included.
size_t GltfModel::triangleCount() const {
    size_t n = 0;
    for (const auto& m : meshes)
        for (const auto& p : m.primitives) n += p.mesh->triangleCount();
    return n;
}

std::shared_ptr<GltfModel> GltfModel::fromMemory(const std::vector<unsigned char>& bytes, bool binary, const std::string& contentPath,
                                                 const std::filesystem::path& baseDir, std::string& error) {
    if (binary && !GltfReader::checkGlb(bytes, error)) {
        error = contentPath + ": " + error;
        return nullptr;
    }
    if (bytes.size() > kMaxFileBytes) {
        error = contentPath + ": larger than 256 MB";
        return nullptr;
    }
    // The JSON chunk of a .glb (its length was checked with the container), or the whole text.
    const std::string json = binary ? std::string(reinterpret_cast<const char*>(bytes.data()) + 20,
                                                  size_t(bytes[12] | bytes[13] << 8 | bytes[14] << 16 | uint32_t(bytes[15]) << 24))
                                    : std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!GltfReader::checkLayout(json, error)) {
        error = contentPath + ": " + error;
        return nullptr;
    }
    Sandbox sandbox{absoluteNormal(AssetCache::contentRoot())};
    tinygltf::TinyGLTF parser;
    parser.SetStoreOriginalJSONForExtrasAndExtensions(true);
    parser.SetFsCallbacks(tinygltf::FsCallbacks{&sandboxExists, &sandboxExpand, &sandboxRead, &sandboxWrite, &sandbox});
    tinygltf::Model doc;
    std::string err, warn;
    const std::string base = absoluteNormal(baseDir).string();
    bool ok = false;
    try {
        ok = binary ? parser.LoadBinaryFromMemory(&doc, &err, &warn, bytes.data(), unsigned(bytes.size()), base)
                    : parser.LoadASCIIFromString(&doc, &err, &warn, reinterpret_cast<const char*>(bytes.data()), unsigned(bytes.size()), base);
    } catch (const std::exception& e) {
        err = e.what();
        ok = false;
    }
    if (!ok) {
        while (!err.empty() && err.back() == '\n') err.pop_back();
        for (char& c : err)
            if (c == '\n') c = ';';
        error = contentPath + ": " + (err.empty() ? std::string("not a glTF 2.0 file") : err);
        return nullptr;
    }
    auto model = std::make_shared<GltfModel>();
    model->path = contentPath;
    if (!GltfReader::convert(doc, *model, error)) {
        error = contentPath + ": " + error;
        return nullptr;
    }
    return model;
}

std::shared_ptr<GltfModel> GltfModel::load(const std::filesystem::path& file, const std::string& contentPath, std::string& error) {
    std::vector<unsigned char> bytes;
    if (!readFile(file, contentPath, bytes, error)) return nullptr;
    const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    // A model reached through a link (inside content/) names its buffers from where it
    // really is, beside them.
    return fromMemory(bytes, binary, contentPath, absoluteNormal(file).parent_path(), error);
}

} // namespace engine
