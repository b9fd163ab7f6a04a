/*
 * Checks a model's raw bytes and JSON before the parser sees them, then turns the parsed document
 * into the engine's nodes, materials, meshes, skins, clips and controller. The conversion is one
 * pass of stages whose order matters, because later stages index what earlier ones left: meshes
 * look up materials, skins look up meshes and the nodes of the scene, animations take the final
 * node names. Numbers in the file's buffers are reached through one bounds-checked accessor view.
 * Positions, rotations and matrices are mirrored in x on the way in, and colours go from linear to
 * display values. The first failure ends the pass and supplies the error message.
 */
#include "engine/model/GltfReader.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include <glm/gtx/matrix_decompose.hpp>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/core/JsonText.h"
#include "engine/anim/AnimationControllerAsset.h"
#include "engine/model/GltfModel.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Skin.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// 16,777,216 elements. An accessor without a buffer view has no bytes behind it to limit its
// count, so this is what bounds the memory such a file can ask for.
constexpr size_t kMaxCount = size_t(1) << 24; ///< elements in one accessor
// checkLayout uses the same limit for JSON nesting. The message in readNodes spells out 64 as
// text, so change it together with this value.
constexpr int kMaxDepth = 64;                 ///< node tree depth, as for scene files

/// The extensions a file may require: the ones read here.
const std::set<std::string> kReadExtensions = {"KHR_materials_unlit"};

// Clamps first, so a factor above 1 becomes full brightness. The curve is a straight line near
// black and a power above it: linear 0.5 comes out as about 0.735, and 0.0031308 as about 0.040 by
// either formula, so there is no step where they meet. NaN passes through the clamp; callers test
// for finite values first.
float srgb(double linear) {
    // Model files hold linear colours; the renderer works in display values.
    const double c = std::clamp(linear, 0.0, 1.0);
    return float(c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055);
}

// The file's right-handed frame to ours: mirror x.
Vec3 mirror(const Vec3& v) { return Vec3(-v.x, v.y, v.z); }
// A mirror in x leaves a turn about x as it is and reverses turns about y and z, hence the two
// signs. A turn of 90° about y becomes one of -90° about y.
Quat mirror(const Quat& q) { return Quat(q.w, q.x, -q.y, -q.z); }
// The flip is its own inverse, so putting it on both sides is a change of basis: into the file's
// frame, through m, and back. A translation of (2, 0, 0) becomes (-2, 0, 0), as with the vector
// overload. With the flip on one side only, the result would itself be a reflection.
Mat4 mirror(const Mat4& m) {
    const Mat4 flip = glm::scale(Mat4(1), Vec3(-1, 1, 1));
    return flip * m * flip;
}

// Bytes per component. Zero marks a type that is not read, and view() refuses it before the size
// is used for a stride.
int componentSize(int type) {
    switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    default: return 0;
    }
}

// Numbers per element, zero for an unknown type. Multiplied by componentSize it gives the packed
// element size: a float VEC3 is 3 × 4 = 12 bytes.
int componentCount(int type) {
    switch (type) {
    case TINYGLTF_TYPE_SCALAR: return 1;
    case TINYGLTF_TYPE_VEC2: return 2;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4: return 4;
    case TINYGLTF_TYPE_MAT2: return 4;
    case TINYGLTF_TYPE_MAT3: return 9;
    case TINYGLTF_TYPE_MAT4: return 16;
    default: return 0;
    }
}

// Copies the bytes out because file data may sit at any alignment, where reading through a cast
// pointer would be undefined. The caller must have checked that sizeof(T) bytes are there.
template <class T>
T load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Carries the state of one conversion across its stages. It keeps references, so the document and
// the model must outlive it, and it appends to the model's lists, so one object is meant for one
// run on a fresh model.
class Converter {
public:
    Converter(const tinygltf::Model& doc, GltfModel& model) : doc_(doc), model_(model) {}

    // The && chain stops at the first stage that returns false. The extension check comes first so
    // that a file needing something not read here is refused before anything is built.
    bool run() {
        return checkExtensions() && readNodes() && readMaterials() && readMeshes() && readSkins() && readAnimations();
    }
    // Set by the first call of fail. It names the part at fault but not the file;
    // GltfModel::fromMemory puts the content path in front.
    std::string error;

private:
    // Returns false so that a check can end with "return fail(...)". Only the first message is
    // kept, so a caller further out cannot cover the precise reason with a vaguer one. Functions
    // that return a pointer call it and then return nullptr.
    bool fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }

    // --- accessors ----------------------------------------------------------------------

    struct View {
        const unsigned char* base = nullptr; ///< null: every element is zero
        // The stride is the distance in bytes from one element's start to the next, larger than
        // the element itself when several attributes are interleaved in one buffer view.
        size_t stride = 0, count = 0;
        int componentType = 0, components = 0;
        bool normalized = false;
    };

    // Follows accessor to buffer view to buffer, checking each index and range on the way. After
    // it returns true, `count` elements can be read from `base` at `stride` without further bounds
    // checks, unless `base` is null. The pointer borrows the document's memory.
    bool view(int index, const std::string& what, View& v) {
        if (index < 0 || size_t(index) >= doc_.accessors.size())
            return fail(what + ": accessor " + std::to_string(index) + " does not exist");
        const tinygltf::Accessor& a = doc_.accessors[size_t(index)];
        const std::string where = what + " (accessor " + std::to_string(index) + ")";
        if (a.sparse.isSparse) return fail(where + ": sparse accessors are not read");
        const int cs = componentSize(a.componentType), cc = componentCount(a.type);
        if (!cs || !cc) return fail(where + ": unknown component type or element type");
        if (a.count > kMaxCount) return fail(where + ": " + std::to_string(a.count) + " elements is too many");
        // Filled in fully before the buffer view is looked at, so the all-zero case can return
        // with a usable count and type. The base and stride are replaced below when there is data.
        v = View{nullptr, size_t(cs * cc), a.count, a.componentType, cc, a.normalized};
        if (a.bufferView < 0) return true; // all zeros, as the format says
        if (size_t(a.bufferView) >= doc_.bufferViews.size())
            return fail(where + ": buffer view " + std::to_string(a.bufferView) + " does not exist");
        const tinygltf::BufferView& bv = doc_.bufferViews[size_t(a.bufferView)];
        if (bv.buffer < 0 || size_t(bv.buffer) >= doc_.buffers.size())
            return fail(where + ": buffer " + std::to_string(bv.buffer) + " does not exist");
        const tinygltf::Buffer& buf = doc_.buffers[size_t(bv.buffer)];
        // Added in 64 bits so that the sum cannot wrap where size_t has only 32.
        const uint64_t viewEnd = uint64_t(bv.byteOffset) + uint64_t(bv.byteLength);
        if (viewEnd > buf.data.size())
            return fail(where + ": buffer view " + std::to_string(a.bufferView) + " runs past the end of its buffer (" +
                        std::to_string(viewEnd) + " > " + std::to_string(buf.data.size()) + " bytes)");
        const size_t elem = size_t(cs * cc);
        // A stride of zero in the buffer view means the elements are packed one after the other.
        const size_t stride = bv.byteStride ? size_t(bv.byteStride) : elem;
        if (stride < elem) return fail(where + ": byte stride " + std::to_string(stride) + " is shorter than an element");
        // An empty accessor needs no bytes, and count - 1 would wrap around for it.
        if (a.count > 0) {
            // The last element needs only its own bytes, not a full stride. Three float VEC3 at
            // offset 12 and stride 32 need 12 + 32 × 2 + 12 = 88 bytes. The offset counts from the
            // start of the view, so the sum is held against the view's length, and the view was
            // shown above to lie inside its buffer.
            const uint64_t need = uint64_t(a.byteOffset) + uint64_t(stride) * uint64_t(a.count - 1) + elem;
            if (need > bv.byteLength)
                return fail(where + ": " + std::to_string(a.count) + " elements run past the end of buffer view " +
                            std::to_string(a.bufferView));
        }
        v.base = buf.data.data() + bv.byteOffset + a.byteOffset;
        v.stride = stride;
        return true;
    }

    // Normalised integers map to 0..1 when unsigned and -1..1 when signed. The signed range has
    // one extra value at the bottom: -128 / 127 is about -1.008, so it is held at -1.
    static float component(const unsigned char* p, int type, bool normalized) {
        switch (type) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return load<float>(p);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? float(load<uint8_t>(p)) / 255.0f : float(load<uint8_t>(p));
        case TINYGLTF_COMPONENT_TYPE_BYTE: return normalized ? std::max(float(load<int8_t>(p)) / 127.0f, -1.0f) : float(load<int8_t>(p));
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return normalized ? float(load<uint16_t>(p)) / 65535.0f : float(load<uint16_t>(p));
        case TINYGLTF_COMPONENT_TYPE_SHORT:
            return normalized ? std::max(float(load<int16_t>(p)) / 32767.0f, -1.0f) : float(load<int16_t>(p));
        default: return 0;
        }
    }

    /// Floats of an accessor whose elements have one of `sizes` components: float, or
    /// normalised integers where the format allows them.
    bool floats(int index, const std::string& what, std::initializer_list<int> sizes, std::vector<float>& out, int& components,
                bool allowNormalized = true) {
        View v;
        if (!view(index, what, v)) return false;
        // The caller lists the element widths it can take, such as 3 or 4 for a colour, and learns
        // through `components` which one it got.
        if (std::find(sizes.begin(), sizes.end(), v.components) == sizes.end())
            return fail(what + " (accessor " + std::to_string(index) + "): wrong element type (" + std::to_string(v.components) +
                        " components)");
        // Plain integers without the normalised flag are refused. Callers pass allowNormalized as
        // false for data that must be float, such as positions and key times.
        if (v.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT && !(allowNormalized && v.normalized))
            return fail(what + " (accessor " + std::to_string(index) + "): must be float" +
                        (allowNormalized ? " or normalised integers" : ""));
        components = v.components;
        out.assign(v.count * size_t(v.components), 0.0f);
        // The zeros just assigned are already the right values.
        if (!v.base) return true;
        const int cs = componentSize(v.componentType);
        for (size_t i = 0; i < v.count; ++i)
            for (int c = 0; c < v.components; ++c) {
                // Steps by the stride between elements and by the component size inside one. At
                // stride 32, component 1 of element 2 of a float VEC3 lies at 2 × 32 + 4 = byte
                // 68.
                const float f = component(v.base + i * v.stride + size_t(c * cs), v.componentType, v.normalized);
                // Stops NaN and infinity here, before they can spread into normals, bounds or key
                // times.
                if (!std::isfinite(f)) return fail(what + " (accessor " + std::to_string(index) + "): a value is not finite");
                out[i * size_t(v.components) + size_t(c)] = f;
            }
        return true;
    }

    /// Unsigned integers (indices, joints): unsigned byte, short or int, not normalised.
    bool uints(int index, const std::string& what, int components, std::vector<uint32_t>& out) {
        View v;
        if (!view(index, what, v)) return false;
        if (v.components != components)
            return fail(what + " (accessor " + std::to_string(index) + "): wrong element type (" + std::to_string(v.components) +
                        " components)");
        // view() also lets signed and float types through, so they are sorted out here. Read as
        // unsigned, a signed -1 would turn into a huge index.
        if (v.normalized || (v.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                             v.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                             v.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
            return fail(what + " (accessor " + std::to_string(index) + "): must be unsigned integers");
        out.assign(v.count * size_t(components), 0u);
        if (!v.base) return true;
        const int cs = componentSize(v.componentType);
        for (size_t i = 0; i < v.count; ++i)
            for (int c = 0; c < components; ++c) {
                const unsigned char* p = v.base + i * v.stride + size_t(c * cs);
                // The check above leaves sizes 1, 2 and 4 only, so the last branch is the unsigned
                // int case. Values are widened unchanged.
                out[i * size_t(components) + size_t(c)] = cs == 1 ? load<uint8_t>(p) : cs == 2 ? load<uint16_t>(p) : load<uint32_t>(p);
            }
        return true;
    }

    // --- the document ----------------------------------------------------------------

    bool checkExtensions() {
        // Only required extensions can refuse a file. One that is merely listed as used may be
        // ignored, because the file promises to be readable without it.
        for (const std::string& e : doc_.extensionsRequired)
            if (!kReadExtensions.count(e)) return fail("requires the extension " + e + ", which is not read");
        return true;
    }

    // True for an empty list, which is how an absent transform arrives; the number of values is
    // checked separately by the callers.
    static bool finite(const std::vector<double>& v) {
        return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
    }

    // Copies the nodes, links them into trees, picks the roots and marks what the scene reaches.
    // The index checks made here are relied on later: readSkins uses each node's mesh and skin
    // index without testing it again.
    bool readNodes() {
        const size_t n = doc_.nodes.size();
        model_.nodes.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const tinygltf::Node& src = doc_.nodes[i];
            GltfModel::Node& dst = model_.nodes[i];
            const std::string where = "node " + std::to_string(i);
            dst.name = src.name.empty() ? "node" + std::to_string(i) : src.name;
            std::replace(dst.name.begin(), dst.name.end(), '/', '_'); // names make object paths
            if (!finite(src.matrix) || !finite(src.translation) || !finite(src.rotation) || !finite(src.scale))
                return fail(where + ": a transform value is not finite");
            // A matrix takes the place of the separate translation, rotation and scale, which are
            // not looked at when one is given.
            if (!src.matrix.empty()) {
                if (src.matrix.size() != 16) return fail(where + ": a matrix has 16 numbers");
                Mat4 m;
                // The file lists a matrix column by column, as glm stores it: number 12 goes to
                // m[3][0], the x translation.
                for (int k = 0; k < 16; ++k) m[k / 4][k % 4] = float(src.matrix[size_t(k)]);
                Vec3 skew;
                Vec4 perspective;
                // Mirrored before it is taken apart, so the three results are already in the
                // engine's frame. Skew and perspective are outputs the function demands; they are
                // not kept.
                if (!glm::decompose(mirror(m), dst.scale, dst.rotation, dst.position, skew, perspective))
                    return fail(where + ": its matrix is not a transform");
            } else {
                if (!src.translation.empty()) {
                    if (src.translation.size() != 3) return fail(where + ": translation has 3 numbers");
                    dst.position = mirror(Vec3(float(src.translation[0]), float(src.translation[1]), float(src.translation[2])));
                }
                if (!src.rotation.empty()) {
                    if (src.rotation.size() != 4) return fail(where + ": rotation has 4 numbers");
                    // The file orders a rotation x, y, z, w, while Quat takes w first.
                    const Quat q(float(src.rotation[3]), float(src.rotation[0]), float(src.rotation[1]), float(src.rotation[2]));
                    // A length below about 1e-6 has no direction to normalise. Any other length is
                    // accepted and scaled to one, so (0, 0, 0, 2) gives the identity.
                    if (glm::dot(q, q) < 1e-12f) return fail(where + ": rotation is not a unit quaternion");
                    dst.rotation = glm::normalize(mirror(q));
                }
                if (!src.scale.empty()) {
                    if (src.scale.size() != 3) return fail(where + ": scale has 3 numbers");
                    // Scale is not mirrored, since a stretch along x is the same factor in both
                    // frames.
                    dst.scale = Vec3(float(src.scale[0]), float(src.scale[1]), float(src.scale[2]));
                }
            }
            if (src.mesh >= 0 && size_t(src.mesh) >= doc_.meshes.size())
                return fail(where + ": mesh " + std::to_string(src.mesh) + " does not exist");
            if (src.skin >= 0 && size_t(src.skin) >= doc_.skins.size())
                return fail(where + ": skin " + std::to_string(src.skin) + " does not exist");
            // Keeps the rule that a node with a skin has a mesh, which readSkins needs when it
            // looks up that mesh.
            if (src.skin >= 0 && src.mesh < 0) return fail(where + ": a skin without a mesh");
            dst.mesh = src.mesh;
            dst.skin = src.skin;
            if (!src.extras_json_string.empty()) {
                // Parsed without exceptions: bad JSON gives a value that is not an object and is
                // passed over. Only a collider entry with an unexpected value is an error.
                const nlohmann::json extras = nlohmann::json::parse(src.extras_json_string, nullptr, false);
                if (extras.is_object() && extras.contains("collider")) {
                    const auto& c = extras["collider"];
                    if (!c.is_string() || (c != "mesh" && c != "convex"))
                        return fail(where + ": extras.collider is \"mesh\" or \"convex\"");
                    dst.collider = c.get<std::string>();
                }
            }
            for (int c : src.children) {
                if (c < 0 || size_t(c) >= n) return fail(where + ": child " + std::to_string(c) + " does not exist");
                // A parent is written once, so a second claim on a child is refused, also when the
                // same node lists it twice. A loop of two nodes, 0 to 1 and 1 to 0, still gets
                // past this test because each has one parent; the walk below finds it.
                if (size_t(c) == i || model_.nodes[size_t(c)].parent >= 0)
                    return fail(where + ": node " + std::to_string(c) + " has more than one parent");
                model_.nodes[size_t(c)].parent = int(i);
                dst.children.push_back(c);
            }
        }
        // Every chain of parents ends, and not too deep (a loop never ends).
        for (size_t i = 0; i < n; ++i) {
            // The node itself counts as one level, so a chain of 64 nodes passes and the 65th
            // fails. A loop runs into the same limit. It has to be caught before readAnimations,
            // because nodePath follows the parents with no limit of its own.
            int depth = 0;
            for (int p = int(i); p >= 0; p = model_.nodes[size_t(p)].parent)
                if (++depth > kMaxDepth) return fail("node " + std::to_string(i) + ": nodes nested deeper than 64 levels, or in a loop");
        }
        // Takes the default scene, or the first when none is named. Without any scenes, every node
        // that has no parent becomes a root.
        const int scene = doc_.defaultScene >= 0 ? doc_.defaultScene : (doc_.scenes.empty() ? -1 : 0);
        if (scene >= 0) {
            if (size_t(scene) >= doc_.scenes.size()) return fail("scene " + std::to_string(scene) + " does not exist");
            for (int r : doc_.scenes[size_t(scene)].nodes) {
                if (r < 0 || size_t(r) >= n) return fail("the scene names node " + std::to_string(r) + ", which does not exist");
                // Refuses a child or a repeated entry as a root, so the walk below meets each node
                // once.
                if (model_.nodes[size_t(r)].parent >= 0 || std::count(model_.roots.begin(), model_.roots.end(), r))
                    return fail("the scene names node " + std::to_string(r) + ", which is not a root");
                model_.roots.push_back(r);
            }
        } else {
            for (size_t i = 0; i < n; ++i)
                if (model_.nodes[i].parent < 0) model_.roots.push_back(int(i));
        }
        // Marks what can be reached from the roots. Nodes outside the scene stay in the list, so
        // indices keep matching the file, but skins and animations may not refer to them.
        inScene_.assign(n, false);
        std::vector<int> stack(model_.roots.begin(), model_.roots.end());
        while (!stack.empty()) {
            const int k = stack.back();
            stack.pop_back();
            inScene_[size_t(k)] = true;
            for (int c : model_.nodes[size_t(k)].children) stack.push_back(c);
        }
        // The roots count as siblings too, since they share the model's root object as parent.
        // Names have to be final before readAnimations builds track paths from them.
        uniqueNames(model_.roots);
        for (auto& node : model_.nodes) uniqueNames(node.children);
        return true;
    }

    /// Siblings get distinct names ("Wheel", "Wheel.1") so that paths find each one.
    void uniqueNames(const std::vector<int>& siblings) {
        std::set<std::string> seen;
        for (int k : siblings) {
            std::string& name = model_.nodes[size_t(k)].name;
            std::string candidate = name;
            // Suffixes are added to the node's own name until one is free. For "Wheel", "Wheel",
            // "Wheel.1" the second becomes "Wheel.1", and the third, finding that taken,
            // "Wheel.1.1".
            for (int i = 1; seen.count(candidate); ++i) candidate = name + "." + std::to_string(i);
            name = candidate;
            seen.insert(name);
        }
    }

    // --- materials and textures ------------------------------------------------------

    std::shared_ptr<Texture> texture(int index, const std::string& what) {
        // On failure the reason is already recorded through fail, so a caller that gets nullptr
        // only has to return.
        if (index < 0 || size_t(index) >= doc_.textures.size()) {
            fail(what + ": texture " + std::to_string(index) + " does not exist");
            return nullptr;
        }
        // Materials that name the same texture share one object. The key is the texture and not
        // the image, because two textures can show one image with different samplers.
        if (auto it = textures_.find(index); it != textures_.end()) return it->second;
        const tinygltf::Texture& t = doc_.textures[size_t(index)];
        if (t.source < 0 || size_t(t.source) >= doc_.images.size()) {
            fail(what + ": texture " + std::to_string(index) + " has no image");
            return nullptr;
        }
        const tinygltf::Image& img = doc_.images[size_t(t.source)];
        const std::string iw = "image " + std::to_string(t.source) + (img.uri.empty() ? std::string() : " (" + img.uri + ")");
        // The size test makes the copy below stay in range: a 4 × 2 RGB image must hold exactly 24
        // bytes. It also catches an image that arrived without pixels. At the largest size the
        // copy takes 8192 × 8192 × 4 bytes, 256 MB.
        if (img.width <= 0 || img.height <= 0 || img.width > 8192 || img.height > 8192 || img.bits != 8 ||
            (img.component != 3 && img.component != 4) ||
            img.image.size() != size_t(img.width) * size_t(img.height) * size_t(img.component)) {
            fail(iw + ": not an 8-bit RGB or RGBA image of at most 8192 x 8192 that could be read");
            return nullptr;
        }
        // Image rows run top-down; the texture keeps them bottom-up, as GL does.
        std::vector<uint8_t> rgba(size_t(img.width) * size_t(img.height) * 4);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const unsigned char* p = &img.image[(size_t(y) * size_t(img.width) + size_t(x)) * size_t(img.component)];
                // In an image 4 rows high, row 0 is written to row 3. readPrimitive turns the v
                // coordinate over to match, so change both or neither.
                uint8_t* q = &rgba[(size_t(img.height - 1 - y) * size_t(img.width) + size_t(x)) * 4];
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
                q[3] = img.component == 4 ? p[3] : 255;
            }
        auto tex = std::make_shared<Texture>(img.width, img.height, std::move(rgba));
        if (t.sampler >= 0 && size_t(t.sampler) < doc_.samplers.size()) {
            const tinygltf::Sampler& s = doc_.samplers[size_t(t.sampler)];
            // Only two sampler settings are carried over: a nearest magnification filter and a
            // clamped wrapS, which sets the single wrap mode. With anything else the texture keeps
            // its defaults.
            if (s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST) tex->filter = Texture::Filter::Point;
            if (s.wrapS == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE) tex->wrap = Texture::Wrap::Clamp;
        }
        textures_[index] = tex;
        return tex;
    }

    // Fills materials_ and materialPaths_ in step, one entry per material in file order, so that
    // readMeshes can use the file's material index on both.
    bool readMaterials() {
        std::set<std::string> names;
        for (size_t i = 0; i < doc_.materials.size(); ++i) {
            const tinygltf::Material& src = doc_.materials[i];
            const std::string where = "material " + std::to_string(i) + (src.name.empty() ? "" : " (" + src.name + ")");
            auto m = std::make_shared<Material>();
            const auto& f = src.pbrMetallicRoughness.baseColorFactor;
            if (f.size() != 4 || !finite(f)) return fail(where + ": baseColorFactor has 4 numbers");
            // Alpha is coverage and not a colour, so it is clamped but does not go through the
            // srgb curve.
            m->color = Color(srgb(f[0]), srgb(f[1]), srgb(f[2]), float(std::clamp(f[3], 0.0, 1.0)));
            if (src.pbrMetallicRoughness.baseColorTexture.index >= 0) {
                auto t = texture(src.pbrMetallicRoughness.baseColorTexture.index, where + " base colour");
                if (!t) return false;
                m->setTexture("_MainTex", t);
            }
            const auto& e = src.emissiveFactor;
            if (e.size() != 3 || !finite(e)) return fail(where + ": emissiveFactor has 3 numbers");
            m->emissionColor = Color(srgb(e[0]), srgb(e[1]), srgb(e[2]), 1);
            if (src.emissiveTexture.index >= 0) {
                auto t = texture(src.emissiveTexture.index, where + " emission");
                if (!t) return false;
                // The factor is saved and put back around setTexture, so the file's value stands
                // whatever that call does to the emission colour.
                const Color keep = m->emissionColor;
                m->setTexture("_EmissionMap", t);
                m->emissionColor = keep; // the factor scales the map; black turns it off
            }
            if (src.normalTexture.index >= 0) {
                if (!std::isfinite(src.normalTexture.scale)) return fail(where + ": normalTexture.scale is not a finite number");
                auto t = texture(src.normalTexture.index, where + " normal map");
                if (!t) return false;
                m->setTexture("_NormalMap", t);
                m->normalScale = float(src.normalTexture.scale);
            }
            // MASK draws opaque: the renderer has no alpha cut-off.
            if (src.alphaMode != "BLEND") m->color.a = 1;
            if (src.extensions.count("KHR_materials_unlit")) m->unlit = true;
            std::string name = src.name.empty() ? "material" + std::to_string(i) : src.name;
            // Tries again from the file's own name each time: three materials called "Red" become
            // "Red", "Red.1" and "Red.2". Names are unique among materials only.
            for (int k = 1; names.count(name); ++k) name = (src.name.empty() ? "material" + std::to_string(i) : src.name) + "." + std::to_string(k);
            names.insert(name);
            materials_.push_back(m);
            materialPaths_.push_back(model_.path + "#" + name);
        }
        return true;
    }

    // --- meshes ----------------------------------------------------------------------

    bool readMeshes() {
        std::set<std::string> names;
        for (size_t mi = 0; mi < doc_.meshes.size(); ++mi) {
            const tinygltf::Mesh& src = doc_.meshes[mi];
            GltfModel::MeshEntry entry;
            entry.name = src.name.empty() ? "mesh" + std::to_string(mi) : src.name;
            for (int k = 1; names.count(entry.name); ++k) entry.name = (src.name.empty() ? "mesh" + std::to_string(mi) : src.name) + "." + std::to_string(k);
            names.insert(entry.name);
            if (src.primitives.empty()) return fail("mesh " + entry.name + " has no primitives");
            for (size_t pi = 0; pi < src.primitives.size(); ++pi) {
                const std::string where = "mesh " + entry.name + " primitive " + std::to_string(pi);
                GltfModel::Primitive prim;
                // The first primitive has the bare mesh name, "#Body", and later ones add their
                // number, "#Body:1".
                prim.meshPath = model_.path + "#" + entry.name + (pi ? ":" + std::to_string(pi) : std::string());
                prim.mesh = readPrimitive(src.primitives[pi], where);
                if (!prim.mesh) return false;
                prim.mesh->name = prim.meshPath;
                // A negative index means the file gives no material, and the primitive's material
                // stays null.
                const int mat = src.primitives[pi].material;
                if (mat >= 0) {
                    if (size_t(mat) >= materials_.size()) return fail(where + ": material " + std::to_string(mat) + " does not exist");
                    prim.material = materials_[size_t(mat)];
                    prim.materialPath = materialPaths_[size_t(mat)];
                    // A normal map needs tangents; a file without them gets them made here.
                    if (prim.material->hasTexture("_NormalMap") && prim.mesh->tangents.empty()) prim.mesh->computeTangents();
                }
                entry.primitives.push_back(std::move(prim));
            }
            model_.meshes.push_back(std::move(entry));
        }
        // "<name>_coarse" is the far version of mesh <name>, primitive by primitive.
        for (auto& coarse : model_.meshes) {
            // Pairing waits until every mesh is read, because the coarse version may come before
            // the full one in the file.
            const std::string suffix = "_coarse";
            // The "<=" leaves out a mesh named just "_coarse", which would have an empty base
            // name.
            if (coarse.name.size() <= suffix.size() || coarse.name.compare(coarse.name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            const std::string base = coarse.name.substr(0, coarse.name.size() - suffix.size());
            for (auto& full : model_.meshes)
                if (full.name == base && full.primitives.size() == coarse.primitives.size()) {
                    // Primitives are paired by index, hence the equal counts asked for above.
                    // readSkins may take these links away again.
                    for (size_t k = 0; k < full.primitives.size(); ++k) full.primitives[k].mesh->coarse = coarse.primitives[k].mesh;
                    // The index comes from the position in the vector, which no longer grows at
                    // this point.
                    coarse.coarseOf = int(&full - model_.meshes.data());
                }
        }
        return true;
    }

    // Reads and checks every attribute first, then builds the mesh. By the time vertices are
    // written, each attribute list is either empty, meaning absent, or has exactly one entry per
    // position, so the loops below index without checks. Returns nullptr with the error recorded.
    std::shared_ptr<Mesh> readPrimitive(const tinygltf::Primitive& p, const std::string& where) {
        // A mode of -1 means none was set, and the format's default is triangles.
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) {
            fail(where + ": mode " + std::to_string(p.mode) + " is not triangles");
            return nullptr;
        }
        if (!p.targets.empty()) {
            fail(where + ": morph targets are not read");
            return nullptr;
        }
        auto attr = [&](const char* name) {
            auto it = p.attributes.find(name);
            return it == p.attributes.end() ? -1 : it->second;
        };
        if (attr("POSITION") < 0) {
            fail(where + ": no POSITION");
            return nullptr;
        }
        std::vector<float> pos, nrm, uv, col, tan, wts;
        std::vector<uint32_t> jts, idx;
        int pc = 0, nc = 0, uc = 0, cc = 0, tc = 0, wc = 0;
        if (!floats(attr("POSITION"), where + " POSITION", {3}, pos, pc, false)) return nullptr;
        const size_t n = pos.size() / 3;
        // An absent attribute is a success that leaves its list empty. One that is present must
        // have as many elements as POSITION.
        auto optional = [&](const char* name, std::initializer_list<int> sizes, std::vector<float>& out, int& comps, bool norm) {
            if (attr(name) < 0) return true;
            if (!floats(attr(name), where + " " + name, sizes, out, comps, norm)) return false;
            if (out.size() / size_t(comps) != n) return fail(where + ": " + name + " has a different count from POSITION");
            return true;
        };
        if (!optional("NORMAL", {3}, nrm, nc, false) || !optional("TEXCOORD_0", {2}, uv, uc, true) ||
            !optional("COLOR_0", {3, 4}, col, cc, true) || !optional("TANGENT", {4}, tan, tc, false) ||
            !optional("WEIGHTS_0", {4}, wts, wc, true))
            return nullptr;
        // The comparison is true when exactly one of the two is there. The skin loop reads a
        // weight for every joint, so neither can come alone.
        if ((attr("JOINTS_0") < 0) != (attr("WEIGHTS_0") < 0)) {
            fail(where + ": JOINTS_0 and WEIGHTS_0 come together");
            return nullptr;
        }
        if (attr("JOINTS_0") >= 0) {
            if (!uints(attr("JOINTS_0"), where + " JOINTS_0", 4, jts)) return nullptr;
            if (jts.size() / 4 != n) {
                fail(where + ": JOINTS_0 has a different count from POSITION");
                return nullptr;
            }
        }
        if (p.indices >= 0) {
            if (!uints(p.indices, where + " indices", 1, idx)) return nullptr;
            // Everything after this uses the indices on the vertex array directly, starting with
            // the normals made below.
            for (uint32_t i : idx)
                if (i >= n) {
                    fail(where + ": index " + std::to_string(i) + " is out of range (" + std::to_string(n) + " vertices)");
                    return nullptr;
                }
        } else {
            // Without indices the vertices are taken in order, three to a triangle.
            idx.resize(n);
            for (size_t i = 0; i < n; ++i) idx[i] = uint32_t(i);
        }
        if (idx.size() % 3) {
            fail(where + ": " + std::to_string(idx.size()) + " indices do not make whole triangles");
            return nullptr;
        }

        auto mesh = std::make_shared<Mesh>();
        mesh->vertices.resize(n);
        for (size_t i = 0; i < n; ++i) {
            Vertex& v = mesh->vertices[i];
            v.position = mirror(Vec3(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]));
            if (!nrm.empty()) {
                const Vec3 nv = mirror(Vec3(nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]));
                const float len = glm::length(nv);
                // A normal of almost no length would divide by zero, so it points straight up
                // instead.
                v.normal = len > 1e-12f ? nv / len : Vec3(0, 1, 0);
            }
            if (!uv.empty()) v.uv = Vec2(uv[i * 2], 1 - uv[i * 2 + 1]); // images run top-down in the file
        }
        // The index order stays as in the file although the mirror reverses how a triangle winds.
        // The minus sign in the face normals below accounts for that.
        mesh->indices = std::move(idx);
        if (nrm.empty()) {
            // Smooth normals from the faces, weighted by their area. In our frame a face's
            // outward normal is against cross(b - a, c - a).
            std::vector<Vec3> sum(n, Vec3(0));
            for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
                const uint32_t a = mesh->indices[t], b = mesh->indices[t + 1], c = mesh->indices[t + 2];
                // The cross product is twice the triangle's area long, so adding it unnormalised
                // gives the weighting. The file's triangle (0,0,0), (1,0,0), (0,1,0) faces +z;
                // mirrored, its cross product is (0,0,-1), and the minus turns it back to +z.
                const Vec3 cr = -glm::cross(mesh->vertices[b].position - mesh->vertices[a].position,
                                            mesh->vertices[c].position - mesh->vertices[a].position);
                sum[a] += cr;
                sum[b] += cr;
                sum[c] += cr;
            }
            for (size_t i = 0; i < n; ++i) {
                // The sum is zero for a vertex used by no triangle, or whose faces have no area or
                // cancel out; it gets the up direction.
                const float len = glm::length(sum[i]);
                mesh->vertices[i].normal = len > 1e-12f ? sum[i] / len : Vec3(0, 1, 0);
            }
        }
        if (!col.empty()) {
            mesh->colors.resize(n);
            for (size_t i = 0; i < n; ++i) {
                const float* c = &col[i * size_t(cc)];
                // cc is 3 or 4 and also the step between colours; three-component colours are
                // opaque.
                mesh->colors[i] = Color(srgb(c[0]), srgb(c[1]), srgb(c[2]), cc == 4 ? std::clamp(c[3], 0.0f, 1.0f) : 1.0f);
            }
        }
        // The fourth number is the sign applied to cross(normal, tangent) to get the bitangent.
        // Mirroring both vectors reverses the direction of that product relative to the mirrored
        // bitangent, so the sign has to turn along with x.
        if (!tan.empty()) {
            mesh->tangents.resize(n);
            for (size_t i = 0; i < n; ++i) // the mirror turns the handedness too
                mesh->tangents[i] = Vec4(-tan[i * 4], tan[i * 4 + 1], tan[i * 4 + 2], -tan[i * 4 + 3]);
        }
        if (!jts.empty()) {
            mesh->skin.resize(n);
            for (size_t i = 0; i < n; ++i) {
                VertexSkin& s = mesh->skin[i];
                float total = 0;
                for (int k = 0; k < 4; ++k) {
                    // A negative weight counts as none. What is left is scaled to a sum of one: 2,
                    // 1, 1, 0 becomes 0.5, 0.25, 0.25, 0.
                    const float w = std::max(wts[i * 4 + size_t(k)], 0.0f);
                    const uint32_t j = jts[i * 4 + size_t(k)];
                    s.weights[k] = w;
                    // A joint with no weight is never read; keep it in range anyway.
                    s.joints[k] = w > 0 ? uint16_t(std::min<uint32_t>(j, 65535)) : 0;
                    // Joints are kept in 16 bits and the line above caps them, so a weighted joint
                    // at or past the cap is refused here and no capped index survives. Whether it
                    // fits the skin is tested in readSkins, as a primitive does not know its skin.
                    if (w > 0 && j >= 65535) {
                        fail(where + ": joint " + std::to_string(j) + " is out of range");
                        return nullptr;
                    }
                    total += w;
                }
                // A vertex without any weight gets a default VertexSkin rather than a division by
                // zero.
                if (total > 0)
                    for (float& w : s.weights) w /= total;
                else
                    s = VertexSkin{};
            }
        }
        mesh->computeBounds();
        return mesh;
    }

    // --- skins -----------------------------------------------------------------------

    bool readSkins() {
        std::set<std::string> names;
        for (size_t si = 0; si < doc_.skins.size(); ++si) {
            const tinygltf::Skin& src = doc_.skins[si];
            GltfModel::SkinEntry entry;
            entry.name = src.name.empty() ? "skin" + std::to_string(si) : src.name;
            for (int k = 1; names.count(entry.name); ++k) entry.name = (src.name.empty() ? "skin" + std::to_string(si) : src.name) + "." + std::to_string(k);
            names.insert(entry.name);
            const std::string where = "skin " + entry.name;
            if (src.joints.empty()) return fail(where + " has no joints");
            // The joint count must fit what the shader can take, so a larger skin is refused at
            // load.
            if (src.joints.size() > size_t(Skin::kMaxJoints))
                return fail(where + " has " + std::to_string(src.joints.size()) + " joints; the shader takes at most " +
                            std::to_string(Skin::kMaxJoints));
            for (int j : src.joints) {
                if (j < 0 || size_t(j) >= model_.nodes.size()) return fail(where + ": joint node " + std::to_string(j) + " does not exist");
                // The range test comes first because inScene_ has one entry per node.
                if (!inScene_[size_t(j)]) return fail(where + ": joint node " + std::to_string(j) + " is not in the scene");
            }
            entry.joints = src.joints;
            entry.path = model_.path + "#" + entry.name;
            entry.skin = std::make_shared<Skin>();
            entry.skin->name = entry.path;
            // Identity matrices stand when the file gives none, as the format says.
            entry.skin->inverseBind.assign(src.joints.size(), Mat4(1));
            if (src.inverseBindMatrices >= 0) {
                std::vector<float> m;
                int comps = 0;
                if (!floats(src.inverseBindMatrices, where + " inverse bind matrices", {16}, m, comps, false)) return false;
                // Extra matrices are allowed and ignored; too few would leave joints without one.
                if (m.size() / 16 < src.joints.size()) return fail(where + ": fewer inverse bind matrices than joints");
                for (size_t j = 0; j < src.joints.size(); ++j) {
                    Mat4 ibm;
                    for (int k = 0; k < 16; ++k) ibm[k / 4][k % 4] = m[j * 16 + size_t(k)];
                    // Mirrored on both sides like the node transforms: applied to a mirrored
                    // position it gives the mirror of what the file's matrix gives, so bind pose
                    // and vertices stay in one frame.
                    entry.skin->inverseBind[j] = mirror(ibm);
                }
            }
            model_.skins.push_back(std::move(entry));
        }
        // Every skinned mesh's joints must be the skin's; the skin's boxes follow its meshes.
        for (size_t i = 0; i < model_.nodes.size(); ++i) {
            const GltfModel::Node& node = model_.nodes[i];
            // The mesh and skin indices used from here on were checked in readNodes.
            if (node.skin < 0) continue;
            GltfModel::SkinEntry& skin = model_.skins[size_t(node.skin)];
            for (auto& prim : model_.meshes[size_t(node.mesh)].primitives) {
                if (prim.mesh->skin.empty())
                    return fail("node " + node.name + ": skinned, but mesh " + prim.meshPath + " has no JOINTS_0");
                // Only joints with weight have to exist in the skin. The same mesh may be used by
                // nodes with different skins, so the test is made for each node.
                for (const VertexSkin& vs : prim.mesh->skin)
                    for (int k = 0; k < 4; ++k)
                        if (vs.weights[k] > 0 && vs.joints[k] >= skin.joints.size())
                            return fail("node " + node.name + ": mesh " + prim.meshPath + " names joint " + std::to_string(vs.joints[k]) +
                                        " of a skin of " + std::to_string(skin.joints.size()));
                // Comes after the joint check, so the skin is handed only meshes whose weighted
                // joints it has.
                skin.skin->includeMesh(*prim.mesh);
            }
        }
        // A coarse mesh stands in for its full one only under the same skin.
        for (const GltfModel::Node& coarseNode : model_.nodes) {
            // Only coarse meshes that some node carries are compared; one that no node uses keeps
            // its link.
            if (coarseNode.mesh < 0 || model_.meshes[size_t(coarseNode.mesh)].coarseOf < 0) continue;
            GltfModel::MeshEntry& full = model_.meshes[size_t(model_.meshes[size_t(coarseNode.mesh)].coarseOf)];
            // A difference includes one node having a skin and the other none. The full mesh then
            // loses its coarse version, while coarseOf stays set on the entry.
            for (const GltfModel::Node& n : model_.nodes)
                if (n.mesh == model_.meshes[size_t(coarseNode.mesh)].coarseOf && n.skin != coarseNode.skin)
                    for (auto& p : full.primitives) p.mesh->coarse.reset();
        }
        return true;
    }

    // --- animations ------------------------------------------------------------------

    bool readAnimations() {
        std::set<std::string> names;
        for (size_t ai = 0; ai < doc_.animations.size(); ++ai) {
            const tinygltf::Animation& src = doc_.animations[ai];
            auto clip = std::make_shared<AnimationClip>();
            clip->name = src.name.empty() ? "animation" + std::to_string(ai) : src.name;
            for (int k = 1; names.count(clip->name); ++k) clip->name = (src.name.empty() ? "animation" + std::to_string(ai) : src.name) + "." + std::to_string(k);
            names.insert(clip->name);
            const std::string where = "animation " + clip->name;
            // Looping is the default; readClipExtras may switch it off.
            clip->loop = true;
            // The latest key or event time so far, which becomes the clip's length.
            float last = 0;
            for (size_t ci = 0; ci < src.channels.size(); ++ci) {
                const tinygltf::AnimationChannel& ch = src.channels[ci];
                const std::string cw = where + " channel " + std::to_string(ci);
                if (ch.target_path == "weights") continue; // morph weights: no morph targets are read
                TrackProperty prop;
                if (ch.target_path == "translation") prop = TrackProperty::Position;
                else if (ch.target_path == "rotation") prop = TrackProperty::Quaternion;
                else if (ch.target_path == "scale") prop = TrackProperty::Scale;
                else return fail(cw + ": unknown target path \"" + ch.target_path + "\"");
                if (ch.target_node < 0 || size_t(ch.target_node) >= model_.nodes.size())
                    return fail(cw + ": node " + std::to_string(ch.target_node) + " does not exist");
                if (!inScene_[size_t(ch.target_node)]) return fail(cw + ": node " + std::to_string(ch.target_node) + " is not in the scene");
                if (ch.sampler < 0 || size_t(ch.sampler) >= src.samplers.size())
                    return fail(cw + ": sampler " + std::to_string(ch.sampler) + " does not exist");
                const tinygltf::AnimationSampler& sm = src.samplers[size_t(ch.sampler)];
                // Cubic channels are accepted, but only the value of each key is taken below and
                // the tangents are dropped.
                const bool cubic = sm.interpolation == "CUBICSPLINE";
                // An empty interpolation is accepted and treated as linear.
                if (!cubic && sm.interpolation != "LINEAR" && sm.interpolation != "STEP" && !sm.interpolation.empty())
                    return fail(cw + ": unknown interpolation \"" + sm.interpolation + "\"");
                std::vector<float> times, values;
                int tcomps = 0, vcomps = 0;
                if (!floats(sm.input, cw + " times", {1}, times, tcomps, false)) return false;
                // Rotations have four numbers and may be stored as normalised integers;
                // translation and scale have three and must be float.
                const int want = prop == TrackProperty::Quaternion ? 4 : 3;
                if (!floats(sm.output, cw + " values", {want}, values, vcomps, prop == TrackProperty::Quaternion)) return false;
                const size_t per = cubic ? 3 : 1; // a cubic key is in-tangent, value, out-tangent
                // Five cubic rotation keys need 5 × 3 × 4 = 60 numbers. The empty test also
                // guarantees that keys.back() below has a key to return.
                if (times.empty() || values.size() != times.size() * per * size_t(want))
                    return fail(cw + ": " + std::to_string(times.size()) + " times for " + std::to_string(values.size() / size_t(want)) +
                                " values");
                AnimationTrack track;
                // Uses the names readNodes made distinct, so the path leads to one node.
                track.path = model_.nodePath(ch.target_node);
                // The node's name is its bone name too: an avatar can then carry the clip onto
                // a copy that is not the animated object itself (an animal inside its form).
                track.bone = model_.nodes[size_t(ch.target_node)].name;
                track.property = prop;
                track.step = sm.interpolation == "STEP";
                for (size_t k = 0; k < times.size(); ++k) {
                    if (times[k] < 0) return fail(cw + ": a key time is negative");
                    // Skips the in-tangent of a cubic key: for key 2 of a cubic rotation the value
                    // starts at (2 × 3 + 1) × 4 = 28.
                    const float* v = &values[(k * per + (cubic ? 1 : 0)) * size_t(want)];
                    Keyframe key;
                    key.time = times[k];
                    if (prop == TrackProperty::Quaternion) {
                        Quat q(v[3], v[0], v[1], v[2]);
                        if (glm::dot(q, q) < 1e-12f) return fail(cw + ": a rotation key is not a unit quaternion");
                        q = glm::normalize(mirror(q));
                        // The quaternion is split over the key: x, y, z in value and w in its own
                        // field.
                        key.value = Vec3(q.x, q.y, q.z);
                        key.w = q.w;
                    } else {
                        key.value = Vec3(v[0], v[1], v[2]);
                        // Positions are mirrored like the nodes' own; scale factors are left as
                        // they are.
                        if (prop == TrackProperty::Position) key.value = mirror(key.value);
                    }
                    track.keys.push_back(key);
                }
                // Keys may come in any order. Equal times keep their order from the file, and
                // after sorting the last key has the latest time.
                std::stable_sort(track.keys.begin(), track.keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
                last = std::max(last, track.keys.back().time);
                clip->tracks.push_back(std::move(track));
            }
            if (!readClipExtras(src.extras_json_string, *clip, where)) return false;
            // An event may lie after the last key: with keys up to 1.5 s and an event at 2 s the
            // clip is 2 s long.
            for (const auto& e : clip->events) last = std::max(last, e.time);
            clip->length = last;
            model_.clips.push_back(std::move(clip));
        }
        if (!model_.clips.empty()) {
            auto c = std::make_shared<AnimationControllerAsset>();
            c->name = model_.path;
            c->file = model_.path;
            c->reportsUnanswered = false;
            AnimationLayer layer;
            layer.name = "Base";
            for (const auto& clip : model_.clips) {
                // The index is taken before the state is added, so it is the idle clip's own: with
                // clips "run" and "idle" it is 1. Clip names are unique, so this matches at most
                // once.
                if (clip->name == "idle") layer.defaultState = int(layer.states.size());
                // The loop flag is copied into the state here, which is why the clips' extras have
                // to be read before the controller is built.
                layer.states.push_back(AnimationState{clip->name, clip, 1, clip->loop});
            }
            c->layers.push_back(std::move(layer));
            model_.controller = std::move(c);
        }
        return true;
    }

    /// An animation's extras: "loop" (default true) and "events", as in a clip file (an
    /// array of {"time", "operation", "argument"}, or that array as a JSON string, which is
    /// how a modelling tool's custom property carries it).
    bool readClipExtras(const std::string& text, AnimationClip& clip, const std::string& where) {
        if (text.empty()) return true;
        const nlohmann::json extras = nlohmann::json::parse(text, nullptr, false);
        // Extras that are not an object, or not valid JSON, are passed over, unlike a wrong "loop"
        // or "events" inside one.
        if (!extras.is_object()) return true;
        if (extras.contains("loop")) {
            const auto& l = extras["loop"];
            if (l.is_boolean()) clip.loop = l.get<bool>();
            else if (l.is_number()) clip.loop = l.get<double>() != 0;
            else return fail(where + ": extras.loop is true or false");
        }
        if (!extras.contains("events")) return true;
        // A copy, because the string form is replaced by the list parsed out of it. A string that
        // is not JSON parses to a value that fails the array test below.
        nlohmann::json events = extras["events"];
        if (events.is_string()) events = nlohmann::json::parse(events.get<std::string>(), nullptr, false);
        if (!events.is_array()) return fail(where + ": extras.events is a list of events");
        std::string why;
        // The list is wrapped in an object shaped like a clip file, so events follow the same
        // rules as there; only the events of the result are used.
        auto parsed = AnimationClip::fromJson(nlohmann::json{{"events", events}}, clip.name, why);
        if (!parsed) return fail(where + ": extras.events: " + why);
        clip.events = std::move(parsed->events);
        return true;
    }

    const tinygltf::Model& doc_;
    GltfModel& model_;
    // By node index, true for nodes reachable from the roots; set by readNodes.
    std::vector<bool> inScene_;
    // By the file's texture index.
    std::map<int, std::shared_ptr<Texture>> textures_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<std::string> materialPaths_;
};

} // namespace

// Walks the container without reading any chunk's content. fromMemory depends on it: it takes the
// JSON from byte 20 with the length stored at byte 12, which holds only once this has returned
// true.
bool GltfReader::checkGlb(const std::vector<unsigned char>& bytes, std::string& error) {
    // 12-byte header (magic, version, length), then chunks of (length, type, data), the
    // first JSON, each length a multiple of 4 and inside the file.
    auto u32 = [&](size_t at) { return load<uint32_t>(bytes.data() + at); };
    // 20 bytes are the file header and the first chunk's header, 12 + 8, so the fixed reads at 4
    // and 8 are in range.
    if (bytes.size() < 20 || std::memcmp(bytes.data(), "glTF", 4) != 0) {
        error = "not a binary glTF file (no glTF header)";
        return false;
    }
    if (u32(4) != 2) {
        error = "glTF version " + std::to_string(u32(4)) + " is not 2";
        return false;
    }
    if (u32(8) != bytes.size()) {
        error = "the header says " + std::to_string(u32(8)) + " bytes, the file has " + std::to_string(bytes.size());
        return false;
    }
    size_t at = 12;
    int chunk = 0;
    while (at < bytes.size()) {
        // The loop condition keeps `at` below the size, so the subtraction cannot wrap. The same
        // test makes room for the further minus 8 in the length check below.
        if (bytes.size() - at < 8) {
            error = "chunk " + std::to_string(chunk) + " is cut short";
            return false;
        }
        const uint64_t length = u32(at);
        const uint32_t type = u32(at + 4);
        if (length > bytes.size() - at - 8) {
            error = "chunk " + std::to_string(chunk) + " runs past the end of the file";
            return false;
        }
        if (chunk == 0 && (type != 0x4E4F534Au || length == 0)) { // "JSON"
            error = "the first chunk is not JSON";
            return false;
        }
        // Moves past the chunk's header and its data: a first chunk of 100 bytes puts the next one
        // at 12 + 8 + 100 = 120. Each step is at least 8, so the loop ends.
        at += 8 + size_t(length);
        ++chunk;
    }
    return true;
}

// Tests two things on the JSON text before the parser works on it: how deep it nests, and whether
// each buffer view lies within the length its buffer declares. view() later compares against the
// bytes really loaded.
bool GltfReader::checkLayout(const std::string& json, std::string& error) {
    // Measured on the text, ahead of the parse below, so a deeply nested document is refused
    // before a tree is built from it.
    if (JsonText::nestingDepth(json) > kMaxDepth) {
        error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (!doc.is_object()) return true; // the parser names what is wrong
    // Reads an optional size: a missing key gives the fallback, and anything but an unsigned
    // integer, such as a negative number or a string, returns false.
    auto size = [](const nlohmann::json& o, const char* key, uint64_t fallback, uint64_t& out) {
        const auto it = o.find(key);
        if (it == o.end()) {
            out = fallback;
            return true;
        }
        if (!it->is_number_unsigned()) return false;
        out = it->get<uint64_t>();
        return true;
    };
    std::vector<uint64_t> buffers;
    if (const auto it = doc.find("buffers"); it != doc.end() && it->is_array())
        for (const auto& b : *it) {
            uint64_t length = 0;
            // Every entry adds one length, malformed ones a zero, so positions keep matching the
            // file's buffer indices.
            buffers.push_back(b.is_object() && size(b, "byteLength", 0, length) ? length : 0);
        }
    if (const auto it = doc.find("bufferViews"); it != doc.end() && it->is_array())
        for (size_t i = 0; i < it->size(); ++i) {
            const auto& v = (*it)[i];
            uint64_t buffer = 0, offset = 0, length = 0;
            // A view without a "buffer" gets the largest possible index, which the next test
            // reports as a buffer that does not exist.
            if (!v.is_object() || !size(v, "buffer", ~uint64_t(0), buffer) || !size(v, "byteOffset", 0, offset) ||
                !size(v, "byteLength", 0, length))
                continue; // the parser refuses a view of the wrong shape
            if (buffer >= buffers.size()) {
                error = "buffer view " + std::to_string(i) + ": buffer " + std::to_string(buffer) + " does not exist";
                return false;
            }
            // Written as a subtraction because offset + length could wrap around. For a buffer of
            // 100 bytes, offset 60 and length 50 give 50 > 40 and are refused; the offset is
            // tested first so that the difference cannot go below zero.
            if (offset > buffers[buffer] || length > buffers[buffer] - offset) {
                error = "buffer view " + std::to_string(i) + " runs past the end of buffer " + std::to_string(buffer) + " (" +
                        std::to_string(offset) + " + " + std::to_string(length) + " > " + std::to_string(buffers[buffer]) + " bytes)";
                return false;
            }
        }
    return true;
}

// Needs model.path set beforehand, since the content paths of all parts are built from it. On
// failure the model may be partly filled and is to be dropped, as fromMemory does; `error` is
// written only then.
bool GltfReader::convert(const tinygltf::Model& doc, GltfModel& model, std::string& error) {
    Converter c(doc, model);
    if (c.run()) return true;
    error = c.error;
    return false;
}

} // namespace engine
