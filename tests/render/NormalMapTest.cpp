// A normal map bends the light per pixel: a flat ground seen from above, its map tilting
// every normal one way, is bright under a sun from that side and dark under the opposite
// one; a flat map (or a scale of 0) lights the same from every side.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Skin.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/core/AssetCache.h"
#include "engine/platform/Window.h"
#include "tests/support/OffscreenFixture.h"

namespace {

using namespace engine;

constexpr int kW = 64, kH = 48;

struct MapCase {
    const char* name;
    Vec3 texel;    ///< the map's direction: x along +u, y along +v, z out of the surface
    float scale;   ///< the material's normalScale
    Vec3 tilt;     ///< where the lit normal leans in the world (the plane's u is +x, v is +z); 0 for none
};

class NormalMap : public testsupport::OffscreenFixture<kW, kH>, public ::testing::WithParamInterface<MapCase> {
protected:
    /// Brightness (red) of the centre pixel with the sun shining from `from` toward the origin.
    int litFrom(SceneObject& sun, Vec3 from) {
        sun.setPosition(from);
        sun.lookAt(Vec3(0));
        step(1);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(render->readFrame(rgba, w, h));
        return rgba[(size_t(h / 2) * size_t(w) + size_t(w / 2)) * 4];
    }
    /// Lit from the side `tilt` leans to, the centre is brighter than from the others;
    /// from the sides across it, alike.
    void expectTilt(SceneObject& sun, Vec3 tilt);
    static std::shared_ptr<Texture> leaningMap(Vec3 direction);
};

void PrintTo(const MapCase& c, std::ostream* os) { *os << c.name; }

uint8_t byte(float v) { return uint8_t(std::clamp((v * 0.5f + 0.5f) * 255.0f + 0.5f, 0.0f, 255.0f)); }

} // namespace

std::shared_ptr<Texture> NormalMap::leaningMap(Vec3 direction) {
    auto map = std::make_shared<Texture>(4, 4);
    const Vec3 d = glm::normalize(direction);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) map->setPixel(x, y, Color(float(byte(d.x)) / 255, float(byte(d.y)) / 255, float(byte(d.z)) / 255, 1));
    return map;
}

TEST_P(NormalMap, TheMapTiltsTheLightTowardItsDirection) {
    const MapCase c = GetParam();
    auto material = std::make_shared<Material>();
    material->setTexture("_NormalMap", leaningMap(c.texel));
    material->normalScale = c.scale;

    auto& cam = world->createObject("Camera");
    cam.setPosition(Vec3(0, 4, 0));
    cam.setEulerAngles(Vec3(90, 0, 0)); // straight down
    cam.addComponent<Camera>().clearColor = Color(0, 0, 0, 1);
    auto& sun = world->createObject("Sun");
    sun.addComponent<Light>().shadows = false;
    auto& ground = world->createObject("Ground");
    auto& r = ground.addComponent<MeshRenderer>();
    r.mesh = "plane";
    r.material = material;
    ASSERT_FALSE(Mesh::primitive("plane")->tangents.empty()) << "the primitives carry tangents";

    expectTilt(sun, c.tilt);
}

void NormalMap::expectTilt(SceneObject& sun, Vec3 tilt) {
    // A sun 45 degrees up from each side in turn.
    const Vec3 sides[4] = {{3, 3, 0}, {-3, 3, 0}, {0, 3, 3}, {0, 3, -3}};
    int lit[4];
    for (int i = 0; i < 4; ++i) lit[i] = litFrom(sun, sides[i]);
    if (glm::length(tilt) == 0) {
        for (int i = 1; i < 4; ++i) EXPECT_NEAR(lit[i], lit[0], 2) << "a flat map lights alike from every side";
        return;
    }
    const MapCase c{"", Vec3(0), 1, tilt};
    for (int i = 0; i < 4; ++i) {
        const float toward = glm::dot(glm::normalize(Vec3(sides[i].x, 0, sides[i].z)), c.tilt);
        for (int k = 0; k < 4; ++k) {
            const float other = glm::dot(glm::normalize(Vec3(sides[k].x, 0, sides[k].z)), c.tilt);
            if (toward > other + 0.5f)
                EXPECT_GT(lit[i], lit[k] + 20) << "lit from (" << sides[i].x << ", " << sides[i].z << ") against (" << sides[k].x << ", "
                                               << sides[k].z << ")";
            if (std::abs(toward - other) < 0.1f) EXPECT_NEAR(lit[i], lit[k], 3) << "the sides across the tilt light alike";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, NormalMap,
                         ::testing::Values(MapCase{"toward_u", {1, 0, 1}, 1, {1, 0, 0}}, MapCase{"against_u", {-1, 0, 1}, 1, {-1, 0, 0}},
                                           MapCase{"toward_v", {0, 1, 1}, 1, {0, 0, 1}}, MapCase{"against_v", {0, -1, 1}, 1, {0, 0, -1}},
                                           MapCase{"flat", {0, 0, 1}, 1, {0, 0, 0}}, MapCase{"scale_zero", {1, 0, 1}, 0, {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// On a skinned mesh the tangents turn with the joints: the ground plane on a bone turned a
// quarter about the vertical leans its light the way its +u now points.
TEST_F(NormalMap, OnASkinnedMeshTheTiltTurnsWithTheBone) {
    auto mesh = std::make_shared<Mesh>(*Mesh::primitive("plane"));
    mesh->skin.assign(mesh->vertices.size(), VertexSkin{});
    auto skin = std::make_shared<Skin>();
    skin->inverseBind = {Mat4(1)};
    skin->includeMesh(*mesh);
    AssetCache::put<Mesh>("bent.glb#Ground", mesh);
    AssetCache::put<Skin>("bent.glb#Skin", skin);
    auto material = std::make_shared<Material>();
    material->setTexture("_NormalMap", leaningMap({1, 0, 1}));

    auto& cam = world->createObject("Camera");
    cam.setPosition(Vec3(0, 4, 0));
    cam.setEulerAngles(Vec3(90, 0, 0));
    cam.addComponent<Camera>().clearColor = Color(0, 0, 0, 1);
    auto& sun = world->createObject("Sun");
    sun.addComponent<Light>().shadows = false;
    auto& bone = world->createObject("Bone");
    bone.setEulerAngles(Vec3(0, 90, 0));
    auto& r = world->createObject("Ground").addComponent<SkinnedMeshRenderer>();
    r.mesh = "bent.glb#Ground";
    r.skin = "bent.glb#Skin";
    r.bones = {Ref<SceneObject>(&bone)};
    r.material = material;
    const Vec3 turned = bone.rotation() * Vec3(1, 0, 0);
    ASSERT_LT(std::abs(turned.x), 1e-3f) << "a quarter turn takes +u off x";
    expectTilt(sun, turned);
}

// Tangents follow the texture: along +u, with the side +v lies on in w, also where the
// texture is laid on mirrored.
TEST(MeshTangents, FollowTheTextureDirectionsAndItsMirror) {
    struct Case {
        const char* name;
        float uSign, vSign; // u grows along uSign * x, v along vSign * z
    };
    for (const Case c : {Case{"upright", 1, 1}, Case{"mirrored_u", -1, 1}, Case{"mirrored_v", 1, -1}}) {
        SCOPED_TRACE(c.name);
        Mesh m;
        const Vec3 up(0, 1, 0);
        for (auto [x, z] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}})
            m.vertices.push_back({{x, 0, z}, up, {c.uSign > 0 ? x : 1 - x, c.vSign > 0 ? z : 1 - z}});
        m.indices = {0, 2, 1, 0, 3, 2};
        m.computeTangents();
        ASSERT_EQ(m.tangents.size(), 4u);
        for (const Vec4& t : m.tangents) {
            EXPECT_NEAR(t.x, c.uSign, 1e-5f);
            EXPECT_NEAR(t.y, 0, 1e-5f);
            EXPECT_NEAR(t.z, 0, 1e-5f);
            const Vec3 bitangent = glm::cross(up, Vec3(t)) * t.w;
            EXPECT_NEAR(bitangent.z, c.vSign, 1e-5f) << "w puts the bitangent where v grows";
        }
    }
    Mesh flat; // no texture area at all: any tangent in the surface, still unit length
    flat.vertices = {{{0, 0, 0}, {0, 0, 1}, {0, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 0}}, {{0, 1, 0}, {0, 0, 1}, {0, 0}}};
    flat.indices = {0, 1, 2};
    flat.computeTangents();
    for (const Vec4& t : flat.tangents) {
        EXPECT_NEAR(glm::length(Vec3(t)), 1, 1e-5f);
        EXPECT_NEAR(t.z, 0, 1e-5f);
    }
}
