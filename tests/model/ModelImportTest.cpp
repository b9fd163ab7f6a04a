// glTF files become templates in the engine's frame; skins follow their bones; clips play by
// name with the events their extras give.
#include <gtest/gtest.h>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationControllerAsset.h"
#include "engine/anim/Avatar.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/model/GltfModel.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/model/ModelFixture.h"

using namespace engine;
using modeltest::GltfDoc;

namespace {

/// Counts the Wave events an animation calls on its object.
class WaveCounter : public GameComponent {
public:
    std::vector<std::string> waves;
    void Wave(std::string_view who) { waves.emplace_back(who); }
    static void describe(ClassBuilder<WaveCounter>& c) { c.op("Wave", &WaveCounter::Wave); }
};

class ModelImport : public modeltest::ModelFixture {
protected:
    SceneObject& spawn(const std::string& path) {
        std::string error;
        auto tmpl = AssetCache::load<TemplateAsset>(path, error);
        EXPECT_TRUE(tmpl) << error;
        return world->instantiate(*tmpl);
    }
    static Vec3 skinVertex(const SkinnedMeshRenderer& r, const Vec3& p, int joint) {
        const float* row = &r.jointRows()[size_t(joint) * 12];
        const Vec4 q(p, 1);
        return Vec3(glm::dot(Vec4(row[0], row[1], row[2], row[3]), q), glm::dot(Vec4(row[4], row[5], row[6], row[7]), q),
                    glm::dot(Vec4(row[8], row[9], row[10], row[11]), q));
    }
};

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace

TEST_F(ModelImport, TriangleComesInMirroredWithItsMaterialAndOurWinding) {
    writeBytes("models/tri.glb", modeltest::triangle().glb());
    SceneObject& root = spawn("models/tri.glb");
    EXPECT_EQ(root.name(), "tri");
    SceneObject* tri = root.find("Tri");
    ASSERT_TRUE(tri);
    expectNear(tri->position(), Vec3(-1, 0, 0)); // the file's +x is the model's left: our -x
    auto* r = tri->component<MeshRenderer>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mesh, "models/tri.glb#Tri");
    const Mesh* m = r->meshData();
    ASSERT_TRUE(m);
    ASSERT_EQ(m->vertices.size(), 3u);
    expectNear(m->vertices[1].position, Vec3(-1, 0, 0));
    // Counter-clockwise from outside in our frame: cross(b - a, c - a) against the normal.
    const Vec3 a = m->vertices[m->indices[0]].position, b = m->vertices[m->indices[1]].position, c = m->vertices[m->indices[2]].position;
    EXPECT_LT(glm::dot(glm::cross(b - a, c - a), m->vertices[0].normal), 0);
    ASSERT_TRUE(r->material);
    EXPECT_FLOAT_EQ(r->material->color.r, 1);
    EXPECT_FLOAT_EQ(r->material->color.g, 0);
    std::string error;
    EXPECT_EQ(AssetCache::load<Material>("models/tri.glb#Paint", error), r->material);
}

TEST_F(ModelImport, NodeRotationsAndPositionsMirrorTogether) {
    // A parent turned +90 degrees about y in the file carries a child 1 m ahead of it to the
    // file's +x (the model's left), which is our -x.
    GltfDoc d;
    const float s = std::sqrt(0.5f);
    d.j["nodes"] = {{{"name", "Turn"}, {"rotation", {0, s, 0, s}}, {"children", {1}}}, {{"name", "Ahead"}, {"translation", {0, 0, 1}}}};
    d.j["scenes"] = {{{"nodes", {0}}}};
    writeBytes("models/turn.glb", d.glb());
    SceneObject& root = spawn("models/turn.glb");
    SceneObject* ahead = root.find("Turn/Ahead");
    ASSERT_TRUE(ahead) << (Log::lines().empty() ? "" : Log::lines().back());
    expectNear(ahead->position(), Vec3(-1, 0, 0));
}

TEST_F(ModelImport, SceneEntryNamingAModelTakesItsKeysAndOverrides) {
    writeBytes("models/tri.glb", modeltest::triangle().glb());
    writeText("build.json", R"({"scenes": ["scenes/s.json"]})");
    writeText("scenes/s.json", R"({"objects": [
        {"id": "prop", "template": "models/tri.glb", "name": "Prop", "position": [0, 0, 5],
         "overrides": [{"path": "Tri", "component": "MeshRenderer", "field": "castShadows", "value": false},
                       {"path": "Tri", "scale": [2, 2, 2]}]}]})");
    ASSERT_TRUE(SceneLoader::readBuildList());
    std::string error;
    ASSERT_TRUE(SceneLoader::loadNow(*world, "s", error)) << error;
    SceneObject* prop = world->findPath("/Prop");
    ASSERT_TRUE(prop);
    expectNear(prop->position(), Vec3(0, 0, 5));
    SceneObject* tri = prop->find("Tri");
    ASSERT_TRUE(tri);
    EXPECT_FALSE(tri->component<MeshRenderer>()->castShadows);
    expectNear(tri->localScale(), Vec3(2, 2, 2));
    expectNear(tri->position(), Vec3(-1, 0, 5));
}

TEST_F(ModelImport, SkinnedMeshFollowsItsBones) {
    writeBytes("models/rig.glb", modeltest::skinned().glb());
    SceneObject& root = spawn("models/rig.glb");
    auto* r = root.find("Rig/Body") ? root.find("Rig/Body")->component<SkinnedMeshRenderer>() : nullptr;
    ASSERT_TRUE(r);
    ASSERT_EQ(r->bones.size(), 2u);
    EXPECT_EQ(r->bones[1].get(), root.find("Rig/Root/Arm"));
    ASSERT_TRUE(r->updatePose());
    const Mesh* m = r->meshData();
    ASSERT_TRUE(m && m->skin.size() == 3);
    EXPECT_EQ(m->skin[2].joints[0], 1);
    // At rest the skin leaves every vertex where it is.
    expectNear(skinVertex(*r, m->vertices[2].position, 1), Vec3(0, 2, 0));
    // Turning the arm a quarter about z swings its vertex round the elbow at y = 1.
    root.find("Rig/Root/Arm")->setLocalRotation(glm::angleAxis(math::radians(90), Vec3(0, 0, 1)));
    root.setPosition(Vec3(10, 0, 0));
    ASSERT_TRUE(r->updatePose());
    const Vec3 moved = skinVertex(*r, m->vertices[2].position, 1);
    expectNear(moved, Vec3(9, 1, 0));
    const Bounds& box = r->posedBounds();
    EXPECT_LE(box.min.x, moved.x + 1e-4f);
    EXPECT_GE(box.max.x, 10.5f - 1e-4f);
    // A bone gone: no pose, so nothing is drawn.
    world->destroyNow(*root.find("Rig/Root/Arm"));
    EXPECT_FALSE(r->updatePose());
}

TEST_F(ModelImport, ClipsPlayByNameAndCallTheirEvents) {
    registerComponent<WaveCounter>("WaveCounter");
    writeBytes("models/rig.glb", modeltest::skinned().glb());
    SceneObject& root = spawn("models/rig.glb");
    auto* anim = root.component<AnimationController>();
    ASSERT_TRUE(anim && anim->controller);
    ASSERT_EQ(anim->controller->layers.size(), 1u);
    ASSERT_EQ(anim->controller->layers[0].states.size(), 2u);
    EXPECT_FALSE(anim->controller->layers[0].states[1].loop); // "rest": its extras say so
    auto& counter = root.addComponent<WaveCounter>();
    anim->play("wave");
    step(26); // just past 0.5 s, where the event is
    SceneObject* arm = root.find("Rig/Root/Arm");
    // +90 degrees about z in the file is -90 in our frame; halfway there after 0.5 s.
    const Quat expected = glm::angleAxis(math::radians(-45), Vec3(0, 0, 1));
    EXPECT_NEAR(std::abs(glm::dot(arm->localRotation(), expected)), 1.0f, 1e-3f);
    EXPECT_EQ(counter.waves, std::vector<std::string>{"hi"});
    step(50); // a second more: the loop passes the event once again
    EXPECT_EQ(counter.waves.size(), 2u);
}

TEST_F(ModelImport, ControllerFilesNameAModelsClips) {
    writeBytes("models/rig.glb", modeltest::skinned().glb());
    writeText("anim/rig.json", R"({"layers": [{"name": "Base", "states": [{"name": "go", "clip": "models/rig.glb#wave", "speed": 2}]}]})");
    std::string error;
    auto c = AssetCache::load<AnimationControllerAsset>("anim/rig.json", error);
    ASSERT_TRUE(c) << error;
    ASSERT_TRUE(c->layers[0].states[0].clip);
    EXPECT_EQ(c->layers[0].states[0].clip->name, "wave");
    EXPECT_FALSE(AssetCache::load<AnimationClip>("models/rig.glb#nothing", error));
    EXPECT_NE(error.find("no part \"nothing\""), std::string::npos) << error;
}

TEST_F(ModelImport, QuaternionTracksTurnTheShortWay) {
    std::string error;
    auto clip = AnimationClip::fromJson(
        nlohmann::json::parse(R"({"tracks": [{"path": "", "property": "quaternion", "keys": [[0, 0, 0, 0, 1], [1, 0, -0.7071068, 0, -0.7071068]]}]})"),
        "turn", error);
    ASSERT_TRUE(clip) << error;
    // The second key is +90 degrees about y written with a negative w: the same rotation;
    // halfway is +45, not a turn the long way round.
    const Quat half = clip->tracks[0].sampleRotation(0.5f);
    EXPECT_NEAR(std::abs(glm::dot(half, glm::angleAxis(math::radians(45), Vec3(0, 1, 0)))), 1.0f, 1e-4f);
    EXPECT_FALSE(AnimationClip::fromJson(nlohmann::json::parse(R"({"tracks": [{"property": "quaternion", "keys": [[0, 0, 0, 0, 0]]}]})"),
                                         "zero", error));
}

// A form holds its model as a child: the form's own controller plays the model's clips, and
// an avatar names where each of the model's bones is below the form. Without the avatar the
// tracks' paths are the model's own and reach nothing from the form.
TEST_F(ModelImport, AnAvatarCarriesAModelsClipsOntoACopyBelowTheAnimatedObject) {
    writeBytes("models/rig.glb", modeltest::skinned().glb());
    writeText("anim/pet_avatar.json", R"({"avatar": "pet", "bones": {"Arm": "Pet/Rig/Root/Arm"}})");
    std::string error;
    auto tmpl = AssetCache::load<TemplateAsset>("models/rig.glb", error);
    ASSERT_TRUE(tmpl) << error;
    SceneObject& form = world->createObject("Form");
    SceneObject& pet = world->instantiate(*tmpl, &form);
    pet.setName("Pet");
    pet.component<AnimationController>()->setEnabled(false); // the form drives it
    auto& anim = form.addComponent<AnimationController>();
    anim.controller = AssetCache::load<AnimationControllerAsset>("models/rig.glb#controller", error);
    ASSERT_TRUE(anim.controller) << error;
    anim.avatar = AssetCache::load<Avatar>("anim/pet_avatar.json", error);
    ASSERT_TRUE(anim.avatar) << error;
    anim.play("wave", -1, 0.5f);
    const Quat halfway = glm::angleAxis(math::radians(-45), Vec3(0, 0, 1));
    EXPECT_NEAR(std::abs(glm::dot(pet.find("Rig/Root/Arm")->localRotation(), halfway)), 1.0f, 1e-3f);

    anim.setAvatar(nullptr);
    anim.play("wave", -1, 0.25f);
    EXPECT_NEAR(std::abs(glm::dot(pet.find("Rig/Root/Arm")->localRotation(), halfway)), 1.0f, 1e-3f)
        << "without the avatar the form's clip does not reach the copy";
}

// A normal map comes in with its scale; tangents the file gives come into our mirrored frame
// as those made here for a file without them, so a map drawn on either bends the same way.
TEST_F(ModelImport, NormalMapTangentsFromTheFileMatchTheOnesMadeHere) {
    auto quad = [](bool withTangents) {
        GltfDoc d;
        // A 1 m square facing +z in the file, its image upright: u along +x, v (top-down) along -y.
        const int pos = d.floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, "VEC3");
        const int nrm = d.floats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3");
        const int uv = d.floats({0, 1, 1, 1, 1, 0, 0, 0}, "VEC2");
        const int idx = d.ushorts({0, 1, 2, 0, 2, 3}, "SCALAR");
        nlohmann::json attributes = {{"POSITION", pos}, {"NORMAL", nrm}, {"TEXCOORD_0", uv}};
        // Bitangent = w * cross(normal, tangent) points up the image (+y here): w = 1.
        if (withTangents) attributes["TANGENT"] = d.floats({1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1}, "VEC4");
        // A 1 x 1 PNG of the flat normal (128, 128, 255).
        const unsigned char png[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
                                     0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53,
                                     0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x68, 0x68, 0xf8, 0x0f,
                                     0x00, 0x03, 0x83, 0x02, 0x00, 0x00, 0xa5, 0xfb, 0x89, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e,
                                     0x44, 0xae, 0x42, 0x60, 0x82};
        while (d.bin.size() % 4) d.bin.push_back(0);
        const size_t at = d.bin.size();
        d.bin.insert(d.bin.end(), png, png + sizeof png);
        d.j["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", at}, {"byteLength", sizeof png}});
        d.j["images"] = {{{"bufferView", d.j["bufferViews"].size() - 1}, {"mimeType", "image/png"}}};
        d.j["textures"] = {{{"source", 0}}};
        d.j["materials"] = {{{"name", "Bumpy"}, {"normalTexture", {{"index", 0}, {"scale", 0.5}}}}};
        d.j["meshes"] = {{{"name", "Quad"}, {"primitives", {{{"attributes", attributes}, {"indices", idx}, {"material", 0}}}}}};
        d.j["nodes"] = {{{"name", "Quad"}, {"mesh", 0}}};
        d.j["scenes"] = {{{"nodes", {0}}}};
        return d.glb();
    };
    writeBytes("models/given.glb", quad(true));
    writeBytes("models/made.glb", quad(false));
    std::string error;
    auto given = AssetCache::load<Mesh>("models/given.glb#Quad", error);
    ASSERT_TRUE(given) << error;
    auto made = AssetCache::load<Mesh>("models/made.glb#Quad", error);
    ASSERT_TRUE(made) << error;
    ASSERT_EQ(given->tangents.size(), 4u);
    ASSERT_EQ(made->tangents.size(), 4u) << "a normal-mapped mesh without tangents gets them";
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(glm::distance(given->tangents[i], made->tangents[i]), 0, 1e-4f) << "vertex " << i;
        // Up the image is still up on the model: the bitangent points along +y.
        const Vec3 bitangent = glm::cross(given->vertices[i].normal, Vec3(given->tangents[i])) * given->tangents[i].w;
        EXPECT_NEAR(bitangent.y, 1, 1e-4f);
    }
    auto material = AssetCache::load<Material>("models/given.glb#Bumpy", error);
    ASSERT_TRUE(material) << error;
    EXPECT_TRUE(material->hasTexture("_NormalMap"));
    EXPECT_FLOAT_EQ(material->normalScale, 0.5f);
}
