/*
 * Builds small glTF models in memory and gives a test its own content folder to load them from.
 * GltfDoc gathers binary data through add(), which hands back accessor indices, so data has to be
 * added before the JSON for a mesh, skin or animation can refer to it. glb() then packs JSON and
 * bytes into one vector, which a test hands to writeBytes() and loads back by its path relative to
 * the content root. ModelFixture makes that root before the test body and removes it afterwards.
 */
#pragma once
// A world with a throwaway content folder, the loaders of scenes, models and their parts,
// and a small glTF writer for fixtures built in code.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Register.h"
#include "engine/content/Register.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/AssetCache.h"
#include "engine/model/Register.h"
#include "engine/physics/Register.h"
#include "engine/render/Register.h"
#include "tests/support/WorldFixture.h"

namespace modeltest {

/// A glTF document under construction: JSON plus one binary buffer.
struct GltfDoc {
    // The buffers list stays empty while data is added; glb() writes its single entry once the
    // byte count is final.
    nlohmann::json j = {{"asset", {{"version", "2.0"}}}, {"buffers", nlohmann::json::array()},
                        {"bufferViews", nlohmann::json::array()}, {"accessors", nlohmann::json::array()}};
    std::vector<unsigned char> bin;

    /// Float data as an accessor of `type` ("SCALAR", "VEC3", "MAT4", ...); its index.
    int floats(const std::vector<float>& data, const char* type) {
        static const std::map<std::string, size_t> sizes = {{"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4}, {"MAT4", 16}};
        // 5126 is glTF's code for 32-bit floats. The count is in elements, not floats: 9 floats as
        // VEC3 make 3. A type not in the table makes at() throw.
        return add(data.data(), data.size() * 4, 5126, type, data.size() / sizes.at(type));
    }
    // `per` is the number of values in one element and has to agree with `type`: 12 joint values
    // as VEC4 with per = 4 make 3 elements.
    int ushorts(const std::vector<uint16_t>& data, const char* type, size_t per = 1) {
        return add(data.data(), data.size() * 2, 5123, type, data.size() / per);
    }
    int add(const void* p, size_t bytes, int componentType, const char* type, size_t count) {
        while (bin.size() % 4) bin.push_back(0);
        // Taken after the padding, so each view starts on a multiple of 4 as float data needs:
        // after three ushorts (6 bytes) the next view starts at 8.
        const size_t offset = bin.size();
        bin.resize(offset + bytes);
        std::memcpy(bin.data() + offset, p, bytes);
        j["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
        j["accessors"].push_back(
            {{"bufferView", j["bufferViews"].size() - 1}, {"componentType", componentType}, {"type", type}, {"count", count}});
        return int(j["accessors"].size() - 1);
    }
    /// The binary file (.glb).
    std::vector<unsigned char> glb() const {
        // Padding and the buffers entry go into copies, so the document can still be added to and
        // packed again.
        nlohmann::json doc = j;
        std::vector<unsigned char> body = bin;
        while (body.size() % 4) body.push_back(0);
        // byteLength is the unpadded size; the chunk holding the bytes may be up to 3 bytes
        // longer.
        if (bin.empty()) doc.erase("buffers");
        else doc["buffers"] = nlohmann::json::array({{{"byteLength", bin.size()}}});
        std::string text = doc.dump();
        while (text.size() % 4) text += ' ';
        std::vector<unsigned char> out = {'g', 'l', 'T', 'F'};
        // Writes the low byte first whatever the host's byte order, as the GLB format requires.
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
        };
        u32(2);
        // The total counts the 12-byte header and 8 bytes ahead of each chunk: 100 bytes of text
        // and 44 of data give 12 + 8 + 100 + 8 + 44 = 172.
        u32(uint32_t(12 + 8 + text.size() + (body.empty() ? 0 : 8 + body.size())));
        u32(uint32_t(text.size()));
        u32(0x4E4F534A);
        out.insert(out.end(), text.begin(), text.end());
        if (body.empty()) return out;
        u32(uint32_t(body.size()));
        u32(0x004E4942);
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
};

/// One triangle mesh "Tri" on node "Tri" (at x = 1 in the file's frame, facing +z), with a
/// red material "Paint".
inline GltfDoc triangle() {
    GltfDoc d;
    const int pos = d.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
    const int nrm = d.floats({0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3");
    const int idx = d.ushorts({0, 1, 2}, "SCALAR");
    // The outermost braces make a list of one material; without them the JSON library would build
    // a single object.
    d.j["materials"] = {{{"name", "Paint"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}}}};
    d.j["meshes"] = {{{"name", "Tri"},
                      {"primitives", {{{"attributes", {{"POSITION", pos}, {"NORMAL", nrm}}}, {"indices", idx}, {"material", 0}}}}}};
    d.j["nodes"] = {{{"name", "Tri"}, {"mesh", 0}, {"translation", {1, 0, 0}}}};
    d.j["scenes"] = {{{"nodes", {0}}}};
    d.j["scene"] = 0;
    return d;
}

/// A skinned strip: joint "Root" at the origin, its child "Arm" 1 m up; vertices 0 and 1
/// follow Root, vertex 2 (at y = 2) follows Arm. Animation "wave" turns Arm 90 degrees about
/// z over 1 s and calls Wave at 0.5 s; "rest" holds still and does not loop.
inline GltfDoc skinned() {
    GltfDoc d;
    const int pos = d.floats({-0.5f, 0, 0, 0.5f, 0, 0, 0, 2, 0}, "VEC3");
    // Four joint slots per vertex, numbered by place in the skin's joints list. The weights below
    // are 1, 0, 0, 0, so only the first slot counts.
    const int joints = d.ushorts({0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, "VEC4", 4);
    const int weights = d.floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4");
    const int idx = d.ushorts({0, 1, 2}, "SCALAR");
    // Inverse bind: Root at the origin (identity), Arm at y = 1 (translate by -1).
    const int ibm = d.floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,  //
                              1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1},
                             "MAT4");
    const int times = d.floats({0, 1}, "SCALAR");
    const float s = std::sqrt(0.5f);
    // Quaternions are stored x, y, z, w: (0, 0, s, s) is a 90 degree turn about z, since s is both
    // sin 45 and cos 45.
    const int rots = d.floats({0, 0, 0, 1, 0, 0, s, s}, "VEC4");
    const int restTimes = d.floats({0, 0.5f}, "SCALAR");
    const int restRots = d.floats({0, 0, 0, 1, 0, 0, 0, 1}, "VEC4");
    d.j["meshes"] = {{{"name", "Strip"},
                      {"primitives",
                       {{{"attributes", {{"POSITION", pos}, {"JOINTS_0", joints}, {"WEIGHTS_0", weights}}}, {"indices", idx}}}}}};
    // Nodes are referred to by position: Root 0, Arm 1, Body 2, Rig 3. Reordering them means
    // changing the children, skin joints, channel targets and scene too.
    d.j["nodes"] = {{{"name", "Root"}, {"children", {1}}},
                    {{"name", "Arm"}, {"translation", {0, 1, 0}}},
                    {{"name", "Body"}, {"mesh", 0}, {"skin", 0}},
                    {{"name", "Rig"}, {"children", {0, 2}}}};
    d.j["skins"] = {{{"name", "RigSkin"}, {"joints", {0, 1}}, {"inverseBindMatrices", ibm}}};
    // The events are JSON text inside a string, while loop further down is a plain boolean.
    d.j["animations"] = {
        {{"name", "wave"},
         {"samplers", {{{"input", times}, {"output", rots}}}},
         {"channels", {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "rotation"}}}}}},
         {"extras", {{"events", "[{\"time\": 0.5, \"operation\": \"Wave\", \"argument\": \"hi\"}]"}}}},
        {{"name", "rest"},
         {"samplers", {{{"input", restTimes}, {"output", restRots}}}},
         {"channels", {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "rotation"}}}}}},
         {"extras", {{"loop", false}}}}};
    d.j["scenes"] = {{{"nodes", {3}}}};
    return d;
}

class ModelFixture : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // Process id and test name keep tests running at once apart. A parameterised test's name
        // contains a slash, which only makes the folder one level deeper.
        root = std::filesystem::temp_directory_path() /
               ("formshift-model-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "models");
        // The cache is shared by the whole process and tests reuse paths such as models/rig.glb,
        // so entries from an earlier test must not answer for this one's files.
        engine::AssetCache::clear();
        engine::AssetCache::setContentRoot(root);
        engine::SceneLoader::reset();
        engine::registerContentComponents();
        engine::registerRenderComponents();
        engine::registerAnimComponents();
        engine::registerPhysicsComponents();
        engine::registerModelComponents();
        engine::installContent(*world, {});
    }
    void TearDown() override {
        WorldFixture::TearDown();
        engine::AssetCache::clear();
        std::filesystem::remove_all(root);
    }
    void writeBytes(const std::string& rel, const std::vector<unsigned char>& bytes) {
        // SetUp makes only models/, so folders such as scenes/ or anim/ are created on demand.
        std::filesystem::create_directories((root / rel).parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are handed over
        // before a test loads the file. Binary mode keeps newline bytes unchanged.
        std::ofstream(root / rel, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void writeText(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    std::filesystem::path root;
};

} // namespace modeltest
