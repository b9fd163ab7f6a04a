// A broken or unsupported model file fails that asset with a line naming the file and the
// fault; what names it still gets the visible placeholder, and nothing crashes, whatever
// the bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/model/GltfModel.h"
#include "engine/model/GltfTemplate.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "tests/model/ModelFixture.h"

using namespace engine;
using modeltest::GltfDoc;

namespace {

// A fault to build into a model file and the words the log must give for it. The document comes
// from a function, so it is built when its test runs and not while the table is set up.
struct BadCase {
    const char* name;
    std::function<GltfDoc()> make;
    const char* expected; ///< in the log line, with the file's path
};

// Links a valid triangle to an image through material, texture and image, each by index 0. The
// document itself is sound, so what fails is the given uri.
GltfDoc withTexture(const char* uri) {
    GltfDoc d = modeltest::triangle();
    d.j["images"] = {{{"uri", uri}}};
    d.j["textures"] = {{{"source", 0}}};
    d.j["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
    return d;
}

const BadCase kBadCases[] = {
    {"BufferViewPastItsBuffer", [] { auto d = modeltest::triangle(); d.j["bufferViews"][0]["byteLength"] = 4096; return d; },
     "runs past the end"},
    // An embedded picture whose view is longer than the buffer: the parser would decode the
    // bytes past the buffer's end.
    {"ImageViewPastItsBuffer",
     [] {
         auto d = modeltest::triangle();
         d.j["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 1 << 20}});
         d.j["images"] = {{{"bufferView", d.j["bufferViews"].size() - 1}, {"mimeType", "image/png"}}};
         return d;
     },
     "runs past the end of buffer 0"},
    {"NestedTooDeep",
     [] {
         auto d = modeltest::triangle();
         nlohmann::json deep = nlohmann::json::array();
         for (int i = 0; i < 100; ++i) deep = nlohmann::json::array({deep});
         d.j["extras"] = deep;
         return d;
     },
     "nested deeper than 64 levels"},
    {"IndexOutOfRange",
     [] {
         auto d = modeltest::triangle();
         d.bin[d.j["bufferViews"][2]["byteOffset"].get<size_t>() + 4] = 7; // the third index: 7 of 3 vertices
         return d;
     },
     "index 7 is out of range"},
    {"AccessorThatDoesNotExist", [] { auto d = modeltest::triangle(); d.j["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = 99; return d; },
     "accessor 99 does not exist"},
    {"MissingTexture", [] { return withTexture("textures/missing.png"); }, "missing.png"},
    {"TextureFromOutsideContent", [] { return withTexture("../../outside.png"); }, "outside.png"},
    {"RequiredExtensionNotRead",
     [] {
         auto d = modeltest::triangle();
         d.j["extensionsUsed"] = {"KHR_draco_mesh_compression"};
         d.j["extensionsRequired"] = {"KHR_draco_mesh_compression"};
         return d;
     },
     "requires the extension KHR_draco_mesh_compression"},
    {"MoreJointsThanTheShaderTakes",
     [] {
         auto d = modeltest::skinned();
         for (int i = 0; i < 63; ++i) {
             d.j["nodes"].push_back({{"name", "Extra" + std::to_string(i)}});
             d.j["nodes"][3]["children"].push_back(d.j["nodes"].size() - 1);
             d.j["skins"][0]["joints"].push_back(d.j["nodes"].size() - 1);
         }
         return d;
     },
     "has 65 joints; the shader takes at most 64"},
    {"NodeLoop", [] { auto d = modeltest::skinned(); d.j["nodes"][1]["children"] = {3}; return d; }, "in a loop"},
    {"LinesNotTriangles", [] { auto d = modeltest::triangle(); d.j["meshes"][0]["primitives"][0]["mode"] = 1; return d; },
     "mode 1 is not triangles"},
    {"AnimationOfAMissingNode", [] { auto d = modeltest::skinned(); d.j["animations"][0]["channels"][0]["target"]["node"] = 40; return d; },
     "node 40 does not exist"},
};

class ModelBadInput : public modeltest::ModelFixture, public ::testing::WithParamInterface<BadCase> {};
using ModelFiles = modeltest::ModelFixture;

} // namespace

TEST_P(ModelBadInput, FailsTheAssetWithTheReasonAndDrawsThePlaceholder) {
    const BadCase& c = GetParam();
    // From models/, "../../outside.png" leads exactly here. As the file exists, that case has to
    // fail because of its path and not because nothing is found.
    writeBytes("../outside.png", std::vector<unsigned char>(64, 0x89)); // beside content/, never to be read
    writeBytes("models/bad.glb", c.make().glb());
    std::string error;
    auto tmpl = AssetCache::load<TemplateAsset>("models/bad.glb", error);
    ASSERT_TRUE(tmpl) << "a broken model still makes a template";
    auto* gt = dynamic_cast<GltfTemplate*>(tmpl.get());
    ASSERT_TRUE(gt);
    // The template is there but holds no model; that is how a failed load shows to the code using
    // it.
    EXPECT_EQ(gt->model(), nullptr);
    bool named = false;
    // The path and the reason must stand in the same line, since a reason without its file would
    // not tell which asset to mend.
    for (const auto& line : Log::lines())
        if (line.find("models/bad.glb") != std::string::npos && line.find(c.expected) != std::string::npos) named = true;
    EXPECT_TRUE(named) << "expected a line naming models/bad.glb and \"" << c.expected << "\"; log:\n"
                       << (Log::lines().empty() ? std::string() : Log::lines().back());
    // Making an object from the failed template must still work and give a box with the
    // placeholder texture.
    SceneObject& copy = world->instantiate(*tmpl);
    auto* r = copy.component<MeshRenderer>();
    // The renderer, its material and the texture are asserted one after another because the next
    // check reads through each of them.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mesh, "box");
    ASSERT_TRUE(r->material);
    ASSERT_TRUE(r->material->texture("_MainTex"));
    // Compares the pixels and not the pointers, so a copy of the placeholder would be accepted
    // too.
    EXPECT_EQ(r->material->texture("_MainTex")->pixels(), Texture::placeholder()->pixels()); // magenta and black
}

INSTANTIATE_TEST_SUITE_P(Cases, ModelBadInput, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

// A model's buffer is read from under content/ only, by where it really is: a buffer whose
// path leaves the folder, or that is a link out of it, fails the model with a line saying so
// (not the parser's "File not found"); a buffer inside loads.
TEST_F(ModelFiles, BuffersOutsideTheContentAreRefusedByName) {
    namespace fs = std::filesystem;
    auto d = modeltest::triangle();
    const fs::path outside = root.string() + "-outside";
    fs::create_directories(outside);
    auto gltf = [&](const std::string& uri) {
        nlohmann::json j = d.j;
        j["buffers"] = nlohmann::json::array({{{"uri", uri}, {"byteLength", d.bin.size()}}});
        return j.dump();
    };
    std::ofstream(outside / "tri.bin", std::ios::binary).write(reinterpret_cast<const char*>(d.bin.data()), std::streamsize(d.bin.size()));
    writeBytes("models/real.bin", d.bin);
    fs::create_symlink(outside / "tri.bin", root / "models" / "linked.bin");
    const std::string out = fs::weakly_canonical(outside).generic_string();
    const struct {
        std::string uri;
        const char* says; ///< nullptr: loads
    } cases[] = {
        {"real.bin", nullptr},
        {"linked.bin", "'models/linked.bin' is a link to '"},
        {"../../" + outside.filename().string() + "/tri.bin", "is outside content/; refused"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string file = "models/m" + std::to_string(n++) + ".gltf";
        writeText(file, gltf(c.uri));
        Log::clear();
        std::string error;
        auto model = GltfModel::load(root / file, file, error);
        if (!c.says) {
            EXPECT_TRUE(model) << c.uri << ": " << error;
            continue;
        }
        EXPECT_FALSE(model) << c.uri;
        EXPECT_NE(error.find(file), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find("File not found"), std::string::npos) << error;
    }
    // A model reached through a link inside content/ reads its buffer from beside its real
    // file.
    fs::create_directories(root / "models" / "real");
    writeText("models/real/tri.gltf", gltf("tri.bin"));
    writeBytes("models/real/tri.bin", d.bin);
    fs::create_symlink("real/tri.gltf", root / "models" / "alias.gltf");
    std::string error;
    EXPECT_TRUE(GltfModel::load(root / "models" / "alias.gltf", "models/alias.gltf", error)) << error;
    fs::remove_all(outside);
}

TEST_F(ModelFiles, SceneWithABrokenModelStillLoads) {
    // Eight bytes of plain text, shorter than the 12-byte header a GLB file starts with.
    writeBytes("models/bad.glb", {'n', 'o', 't', ' ', 'g', 'l', 'T', 'F'});
    writeBytes("models/tri.glb", modeltest::triangle().glb());
    writeText("build.json", R"({"scenes": ["scenes/s.json"]})");
    writeText("scenes/s.json", R"({"objects": [{"template": "models/bad.glb", "name": "Broken"},
                                               {"template": "models/tri.glb", "name": "Fine"}]})");
    // The build list has to be read before loadNow, which is given the scene by its short name
    // "s".
    ASSERT_TRUE(SceneLoader::readBuildList());
    std::string error;
    ASSERT_TRUE(SceneLoader::loadNow(*world, "s", error)) << error;
    // The broken object is still found under its name, and the good model beside it has its own
    // node "Tri", so one failure does not spoil the rest of the scene.
    EXPECT_TRUE(world->findPath("/Broken"));
    EXPECT_TRUE(world->findPath("/Fine/Tri"));
    EXPECT_TRUE(Log::contains("models/bad.glb"));
}

// The text after # names a part inside a file. The first path is refused because a JSON file has
// no such parts, the second because it climbs out of content/.
TEST_F(ModelFiles, PartsOfAFileThatIsNotAModelAreRefused) {
    writeText("anim/x.json", "{}");
    std::string error;
    EXPECT_FALSE(AssetCache::load<Mesh>("anim/x.json#Body", error));
    EXPECT_NE(error.find("not a file with parts"), std::string::npos) << error;
    EXPECT_FALSE(AssetCache::load<Mesh>("../models/x.glb#Body", error));
    EXPECT_NE(error.find("leaves content/"), std::string::npos) << error;
}

// Mutated files, as the scene loader's fuzz case does for scene files: flipped bytes (most
// in the JSON, where the structure is), cut-off files and rewritten lengths. Under ASan any
// read out of bounds fails the test; every result is a model or an error.
TEST_F(ModelFiles, SurvivesMutatedGlbFiles) {
    // Two seeds are built in memory, so the test always has material to work with; the robot model
    // joins them only if it can be opened.
    std::vector<std::vector<unsigned char>> seeds = {modeltest::skinned().glb(), withTexture("textures/none.png").glb()};
    std::ifstream robot(std::string(FORMSHIFT_CONTENT_DIR) + "/models/robot.glb", std::ios::binary);
    if (robot) seeds.emplace_back(std::istreambuf_iterator<char>(robot), std::istreambuf_iterator<char>());
    // A fixed seed gives the same mutations on each run, so a failure can be repeated.
    std::mt19937 rng(20261224);
    int loaded = 0, refused = 0;
    for (const auto& seed : seeds) {
        // Bytes 12 to 15 of a GLB file hold the length of the JSON chunk, low byte first. The JSON
        // itself starts at byte 20, after the 12-byte header and the 8-byte chunk header.
        const uint32_t jsonLength = uint32_t(seed[12]) | uint32_t(seed[13]) << 8 | uint32_t(seed[14]) << 16 | uint32_t(seed[15]) << 24;
        for (int round = 0; round < 300; ++round) {
            // Every round starts from a fresh copy, so damage does not pile up.
            std::vector<unsigned char> bytes = seed;
            // Of 300 rounds, 75 go to each of the four kinds.
            const int kind = round % 4;
            if (kind == 0 || kind == 1) {
                // Flip a few bytes, in the JSON chunk for kind 0, anywhere for kind 1.
                const size_t lo = kind == 0 ? 20 : 0, hi = kind == 0 ? 20 + jsonLength : bytes.size();
                const int flips = 1 + int(rng() % 6);
                for (int f = 0; f < flips; ++f) {
                    const size_t at = lo + rng() % (hi - lo);
                    // In the JSON about half of the flips write one of 19 characters that JSON
                    // numbers and structure are made of. Such a file is more likely to get past
                    // the parser and reach the checks behind it.
                    bytes[at] = kind == 0 && rng() % 2 ? "0123456789[]{}\",:-e"[rng() % 19] : uint8_t(rng());
                }
            } else if (kind == 2) {
                // The new size runs from 0 to one less than the old, so at least one byte is lost
                // and an empty file can occur.
                bytes.resize(rng() % bytes.size());
            } else {
                // A length field rewritten: the header's, a chunk's, or a number in the JSON.
                const size_t fields[] = {8, 12, 20 + jsonLength};
                // Offset 8 is the total length in the header, 12 the length of the JSON chunk, and
                // 20 + jsonLength the length of the chunk that follows it.
                const size_t at = fields[rng() % 3];
                // Skips the write if the four bytes would run past the end, as they would in a
                // file with no second chunk.
                if (at + 4 <= bytes.size()) {
                    // A third of the values lie just below the 32-bit limit, where adding 16 or
                    // more wraps round to a small number. The rest stay under twice the file's
                    // size, so they fall on both sides of the true end.
                    const uint32_t v = rng() % 3 == 0 ? 0xFFFFFFF0u : uint32_t(rng() % (bytes.size() * 2));
                    // Copied bytewise because the offset need not be aligned for a 32-bit write.
                    std::memcpy(&bytes[at], &v, 4);
                }
            }
            std::string error;
            auto model = GltfModel::fromMemory(bytes, true, "models/fuzz.glb", root / "models", error);
            if (model) {
                ++loaded;
                // Whatever loaded is self-consistent: indices in range, skins within the shader.
                for (const auto& mesh : model->meshes)
                    for (const auto& p : mesh.primitives)
                        for (uint32_t i : p.mesh->indices) ASSERT_LT(i, p.mesh->vertices.size());
                // Same limit as in the joint case above: a skin that loads may have 64 joints but
                // not 65.
                for (const auto& s : model->skins) ASSERT_LE(s.joints.size(), 64u);
            } else {
                ++refused;
                // rfind from position 0 can only match at the start, so this asks that the error
                // begins with the file's name.
                EXPECT_EQ(error.rfind("models/fuzz.glb: ", 0), 0u) << error;
            }
        }
    }
    // Both outcomes have to occur: if nothing were refused the damage would be too mild, and if
    // nothing loaded the checks on finished models would never run.
    EXPECT_GT(refused, 0);
    EXPECT_GT(loaded, 0) << "some mutations (in padding, names, values) still load";
}
