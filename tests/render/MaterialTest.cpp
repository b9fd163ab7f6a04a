/*
 * Checks how materials and textures are read, shared, copied and refused. The file-based tests
 * write JSON or image bytes below a temporary root, then load them by a path relative to that root
 * through AssetCache, or straight through Texture::fromFile; a refused input gives null and a
 * message in the error string. The content root and the cache outlive a single test, so the
 * fixture swaps them in before each test and puts the old root back afterwards. The table of bad
 * materials and the pixel test need no files and work on text and objects in memory.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/core/AssetCache.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Register.h"
#include "engine/render/Texture.h"
#include "tests/support/WorldFixture.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

/// A throw-away content folder with the render loaders registered.
class MaterialFiles : public testsupport::WorldFixture {
protected:
    // The old root is saved before it is replaced, and the cache is emptied once the new one is
    // set, so an asset loaded earlier under the same relative path cannot stand in for this test's
    // file.
    void SetUp() override {
        WorldFixture::SetUp();
        registerRenderComponents();
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("formshift_materials_" + std::to_string(::getpid()));
        fs::create_directories(root / "materials");
        previousRoot = AssetCache::contentRoot();
        AssetCache::setContentRoot(root);
        AssetCache::clear();
    }
    // Undoes SetUp in reverse: cached assets are dropped and the old root is back before the
    // folder is deleted, and the base fixture goes last.
    void TearDown() override {
        AssetCache::clear();
        AssetCache::setContentRoot(previousRoot);
        fs::remove_all(root);
        WorldFixture::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // load follows. The stream does not create folders: `rel` must lie in the root or in
    // "materials", which SetUp made.
    void write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
    fs::path root, previousRoot;
};

// A texture slot may be an object with path, offset and scale, or just a path. The picture named
// here is never written, yet the material still loads.
TEST_F(MaterialFiles, ReadsColourShaderAndTextureSlots) {
    write("materials/m.json", R"({"color": "#FF800040", "shader": "unlit",
        "textures": {"_MainTex": {"path": "textures/none.png", "offset": [0.25, 0.5], "scale": [2, 3]},
                     "_EmissionMap": "textures/none.png"}})");
    std::string error;
    auto m = AssetCache::load<Material>("materials/m.json", error);
    ASSERT_TRUE(m) << error;
    EXPECT_FLOAT_EQ(m->color.r, 1);
    // The eight digits are read as red, green, blue, alpha: 80 in hex is 128 and 40 is 64, each
    // divided by 255.
    EXPECT_NEAR(m->color.g, 128 / 255.0f, 1e-6f);
    EXPECT_NEAR(m->color.a, 64 / 255.0f, 1e-6f);
    EXPECT_TRUE(m->unlit);
    EXPECT_EQ(m->textureOffset("_MainTex"), Vec2(0.25f, 0.5f));
    EXPECT_EQ(m->textureScale("_MainTex"), Vec2(2, 3));
    // A slot the file does not mention answers with the neutral scale.
    EXPECT_EQ(m->textureScale("_DetailAlbedoMap"), Vec2(1, 1));
    // An emission map with no emission colour given glows white, or it would not show.
    EXPECT_EQ(m->emissionColor, Color(1, 1, 1, 1));
}

// Two materials name the same missing picture, which must neither fail their loading nor be
// reported twice.
TEST_F(MaterialFiles, MissingTextureIsThePlaceholderAndLoggedOnce) {
    write("materials/a.json", R"({"textures": {"_MainTex": "textures/gone.png"}})");
    write("materials/b.json", R"({"textures": {"_MainTex": "textures/gone.png"}})");
    std::string error;
    auto a = AssetCache::load<Material>("materials/a.json", error);
    auto b = AssetCache::load<Material>("materials/b.json", error);
    ASSERT_TRUE(a && b);
    auto tex = a->texture("_MainTex");
    ASSERT_TRUE(tex);
    // Compares pointers: both materials hold one texture object, not two equal ones.
    EXPECT_EQ(tex, b->texture("_MainTex"));
    EXPECT_EQ(tex->pixel(0, 0), Color(1, 0, 1, 1)); // magenta corner of the checkerboard
    int lines = 0;
    // Searches for this picture's own name, which the other tests here do not use, so their
    // missing textures cannot add to the count.
    for (const auto& l : Log::lines())
        if (l.find("textures/gone.png") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

// Loading the same path twice must give the same object, not a second target of equal size.
TEST_F(MaterialFiles, JsonTextureIsOneSharedRenderTargetAndABadOneFails) {
    write("materials/map.json", R"({"renderTarget": [256, 128]})");
    write("materials/huge.json", R"({"renderTarget": [100000, 2]})");
    std::string error;
    auto a = AssetCache::load<Texture>("materials/map.json", error);
    auto b = AssetCache::load<Texture>("materials/map.json", error);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b); // the camera and the image that shows it hold the same texture
    EXPECT_TRUE(a->isRenderTarget());
    EXPECT_EQ(a->width(), 256);
    EXPECT_EQ(a->height(), 128);
    EXPECT_EQ(AssetCache::load<Texture>("materials/huge.json", error), nullptr);
    // The message has to name the key at fault, not merely report a failure.
    EXPECT_NE(error.find("renderTarget"), std::string::npos) << error;
}

// One row of the table: a material text that must be refused, and a piece of text its error must
// contain.
struct BadMaterial {
    const char* text;
    const char* mentions;
};

class BadMaterialText : public ::testing::TestWithParam<BadMaterial> {};

TEST_P(BadMaterialText, FailsNamingTheValue) {
    std::string error;
    EXPECT_EQ(Material::fromJsonText(GetParam().text, error), nullptr);
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
}

// The rows go from broken syntax, through a wrong top-level type and bad single values, to faults
// inside a slot. "#12345" has five digits and [1, 0] too few components. The last row expects the
// slot and key joined as "_MainTex.offset", so the message leads to the exact value.
INSTANTIATE_TEST_SUITE_P(
    Table, BadMaterialText,
    ::testing::Values(BadMaterial{"{", "JSON"}, BadMaterial{"[1, 2]", "JSON object"}, BadMaterial{R"({"color": [1, 0]})", "color"},
                      BadMaterial{R"({"color": "#12345"})", "color"}, BadMaterial{R"({"color": [1, "a", 0]})", "color"},
                      BadMaterial{R"({"shader": "toon"})", "shader"}, BadMaterial{R"({"textures": ["_MainTex"]})", "textures"},
                      BadMaterial{R"({"textures": {"_MainTex": 3}})", "_MainTex"},
                      BadMaterial{R"({"textures": {"_MainTex": {"offset": [1]}}})", "_MainTex.offset"}));

// Asking for the instance swaps the renderer's own material pointer to a copy; the other renderer
// keeps the shared one.
TEST_F(MaterialFiles, RendererInstanceIsItsOwnCopy) {
    auto shared = std::make_shared<Material>();
    shared->color = Color(0, 1, 0, 1);
    auto& a = world->createObject("A").addComponent<MeshRenderer>();
    auto& b = world->createObject("B").addComponent<MeshRenderer>();
    a.material = b.material = shared;
    Material& mine = a.materialInstance();
    mine.color = Color(1, 0, 0, 1);
    // The texture offset is changed as well as the colour, to show that the copy has slot settings
    // of its own too.
    mine.setTextureOffset("_MainTex", Vec2(0.5f, 0));
    EXPECT_EQ(&a.materialInstance(), &mine);   // asked again: the same copy
    EXPECT_EQ(a.material.get(), &mine);
    EXPECT_EQ(shared->color, Color(0, 1, 0, 1));
    EXPECT_EQ(shared->textureOffset("_MainTex"), Vec2(0, 0));
    EXPECT_EQ(b.material, shared);

    // Without a material the copy starts from the renderer's colour.
    auto& c = world->createObject("C").addComponent<MeshRenderer>();
    // Set before the first materialInstance call, because the copy takes its colour when it is
    // made.
    c.color = Color(0, 0, 1, 1);
    EXPECT_EQ(c.materialInstance().color, Color(0, 0, 1, 1));
}

// A picture's file can claim any size in a few bytes: one larger than kMaxSide a side is
// refused before its pixels are decoded (which would take gigabytes), as is a FIFO.
TEST_F(MaterialFiles, APictureTooLargeOrNotAFileIsRefusedBeforeDecoding) {
    // A PNG signature and an IHDR chunk claiming 100000 x 10 pixels (stb_image reads no CRC).
    const unsigned char png[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0, 0x01, 0x86, 0xa0, 0, 0, 0, 10, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    // The file holds a header and no pixel data, so the size message below can only come from a
    // check made on the header.
    std::ofstream(root / "huge.png", std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);
    std::string error;
    EXPECT_FALSE(Texture::fromFile(root / "huge.png", error));
    EXPECT_NE(error.find("image of 100000 x 10 pixels is larger than 8192 a side"), std::string::npos) << error;
    // Opening a FIFO for reading normally waits until something opens it for writing, and nothing
    // does here; the kind of file has to be checked first or the test would hang.
    ASSERT_EQ(::mkfifo((root / "pipe.png").c_str(), 0600), 0);
    EXPECT_FALSE(Texture::fromFile(root / "pipe.png", error));
    EXPECT_NE(error.find("is a FIFO, not a regular file"), std::string::npos) << error;
}

TEST(Texture, PixelsAreBottomUpAndClampedAtTheEdges) {
    Texture t(4, 2, Color(0, 0, 0, 1));
    t.setPixel(3, 1, Color(1, 0, 0, 1));
    // If this write were clamped as reads are, it would land on (3, 1) and turn it green, and the
    // checks below would fail.
    t.setPixel(9, 9, Color(0, 1, 0, 1)); // outside: ignored
    EXPECT_EQ(t.pixel(3, 1), Color(1, 0, 0, 1));
    EXPECT_EQ(t.pixel(5, 7), Color(1, 0, 0, 1)); // reads clamp to the nearest edge pixel
    // Four bytes a pixel, rows of four: (3, 1) is pixel 1 * 4 + 3 = 7, so its red byte is at 28.
    // Row 1 is the upper of the two rows.
    EXPECT_EQ(t.pixels()[(1 * 4 + 3) * 4], 255);
    EXPECT_EQ(t.glTexture(), 0u); // no GL context here: nothing uploaded
}

} // namespace
