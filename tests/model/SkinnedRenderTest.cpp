// A skinned mesh is drawn where its bones put it, with its vertex colours, shadows on.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/AssetCache.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Skin.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/platform/Window.h"
#include "tests/support/OffscreenFixture.h"

namespace {

using namespace engine;

constexpr int kW = 160, kH = 120;

class SkinnedRender : public testsupport::OffscreenFixture<kW, kH> {
protected:
    /// Green at pixel (x, y) from the top-left.
    int green(int x, int y) const { return channel(x, y, 1); }
    int red(int x, int y) const { return channel(x, y, 0); }
};

} // namespace

TEST_F(SkinnedRender, TheMeshIsDrawnWhereItsBoneIsInItsVertexColours) {
    // A 1 m square facing the camera, every vertex on joint 0 (bound at the origin), green
    // per vertex under a white unlit material.
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{{-0.5f, -0.5f, 0}, {0, 0, -1}, {0, 0}}, {{0.5f, -0.5f, 0}, {0, 0, -1}, {1, 0}},
                      {{0.5f, 0.5f, 0}, {0, 0, -1}, {1, 1}}, {{-0.5f, 0.5f, 0}, {0, 0, -1}, {0, 1}}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    mesh->colors.assign(4, Color(0, 1, 0, 1));
    mesh->skin.assign(4, VertexSkin{});
    mesh->computeBounds();
    auto skin = std::make_shared<Skin>();
    skin->inverseBind = {Mat4(1)};
    skin->includeMesh(*mesh);
    AssetCache::put<Mesh>("test.glb#Square", mesh);
    AssetCache::put<Skin>("test.glb#Skin", skin);

    auto& cam = world->createObject("Camera");
    cam.setPosition(Vec3(0, 0, -5));
    cam.addComponent<Camera>().clearColor = Color(0, 0, 0, 1);
    auto& sun = world->createObject("Sun");
    sun.setEulerAngles(Vec3(40, 20, 0));
    sun.addComponent<Light>().shadowStrength = 0.7f; // the skinned shadow pass runs too
    SceneObject& bone = world->createObject("Bone");
    bone.setPosition(Vec3(1.5f, 0, 0));
    SceneObject& holder = world->createObject("Holder"); // placed far away: its own transform is not used
    holder.setPosition(Vec3(-30, 0, 0));
    auto& r = holder.addComponent<SkinnedMeshRenderer>();
    r.mesh = "test.glb#Square";
    r.skin = "test.glb#Skin";
    r.bones = {Ref<SceneObject>(&bone)};
    auto m = std::make_shared<Material>();
    m->unlit = true;
    r.material = m;

    int w = 0, h = 0;
    step(1);
    ASSERT_TRUE(render->readFrame(pixels, w, h));
    // +x is to the right on screen; the bone at x = 1.5 takes the square there.
    const int right = kW / 2 + int(1.5f / (5 * std::tan(math::radians(30.0f))) * float(kH) / 2);
    EXPECT_GT(green(right, kH / 2), 200) << "the square is at its bone";
    EXPECT_LT(red(right, kH / 2), 30) << "in its vertex colour";
    EXPECT_LT(green(kW / 2, kH / 2), 30) << "not at the origin";
    EXPECT_LT(green(kW - 1 - right, kH / 2), 30);

    bone.setPosition(Vec3(-1.5f, 0, 0));
    step(1);
    ASSERT_TRUE(render->readFrame(pixels, w, h));
    EXPECT_GT(green(kW - 1 - right, kH / 2), 200) << "it follows the bone";
    EXPECT_LT(green(right, kH / 2), 30);
}

namespace {

/// A crowd of skinned squares: per case how many joints move each vertex (weighted equally),
/// how many joints the skin has, and how many copies stand side by side.
struct CrowdCase {
    const char* name;
    int influences;
    int skinJoints;
    int copies;
};

void PrintTo(const CrowdCase& c, std::ostream* os) { *os << c.name; }

class SkinnedCrowd : public SkinnedRender, public ::testing::WithParamInterface<CrowdCase> {};

/// Screen column of world x on the plane z = 0, camera at z = -5 with a 60 degree view.
int column(float x) { return kW / 2 + int(x / (5 * std::tan(math::radians(30.0f))) * float(kH) / 2); }

} // namespace

// Copies of a skinned mesh that share a mesh and a material are one instanced draw, each
// following its own joints: the picture is the one that a draw per copy gives, pixel for
// pixel, and each copy stands where its bones put it. A vertex's joints average: each copy's
// used joints sit around its place, the unused ones far off.
TEST_P(SkinnedCrowd, OneInstancedDrawGivesThePictureOfADrawPerCopy) {
    const CrowdCase c = GetParam();
    auto mesh = std::make_shared<Mesh>();
    const float h = 0.3f;
    mesh->vertices = {{{-h, -h, 0}, {0, 0, -1}, {0, 0}}, {{h, -h, 0}, {0, 0, -1}, {1, 0}},
                      {{h, h, 0}, {0, 0, -1}, {1, 1}}, {{-h, h, 0}, {0, 0, -1}, {0, 1}}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    mesh->colors.assign(4, Color(0, 1, 0, 1));
    // The skin's last joints move the square: with 64 joints the sixth copy's lie on the
    // joint texture's second line.
    const int first = c.skinJoints - c.influences;
    VertexSkin vs;
    for (int k = 0; k < 4; ++k) {
        vs.joints[k] = uint16_t(k < c.influences ? first + k : 0);
        vs.weights[k] = k < c.influences ? 1.0f / float(c.influences) : 0.0f;
    }
    mesh->skin.assign(4, vs);
    mesh->computeBounds();
    auto skin = std::make_shared<Skin>();
    skin->inverseBind.assign(size_t(c.skinJoints), Mat4(1));
    skin->includeMesh(*mesh);
    AssetCache::put<Mesh>("crowd.glb#Square", mesh);
    AssetCache::put<Skin>("crowd.glb#Skin", skin);

    auto& cam = world->createObject("Camera");
    cam.setPosition(Vec3(0, 0, -5));
    cam.addComponent<Camera>().clearColor = Color(0, 0, 0, 1);
    auto shared = std::make_shared<Material>();
    shared->unlit = true;
    // Offsets of the used joints from the copy's place; those of two and of four average to nothing.
    const Vec3 around[4] = {{0.4f, 0.1f, 0}, {-0.4f, -0.1f, 0}, {0.1f, -0.4f, 0}, {-0.1f, 0.4f, 0}};
    std::vector<SkinnedMeshRenderer*> crowd;
    std::vector<float> places;
    const float span = 5 * std::tan(math::radians(30.0f)) * float(kW) / float(kH) * 1.6f; // most of the width
    for (int i = 0; i < c.copies; ++i) {
        const float x = c.copies == 1 ? 0 : -span / 2 + span * float(i) / float(c.copies - 1);
        places.push_back(x);
        auto& holder = world->createObject("Copy" + std::to_string(i));
        auto& r = holder.addComponent<SkinnedMeshRenderer>();
        r.mesh = "crowd.glb#Square";
        r.skin = "crowd.glb#Skin";
        r.material = shared;
        for (int j = 0; j < c.skinJoints; ++j) {
            auto& bone = world->createObject("Bone");
            const int used = j - first;
            const Vec3 offset = used < 0 || c.influences == 1 ? Vec3(0) : around[used];
            bone.setPosition(used >= 0 ? Vec3(x, 0, 0) + offset : Vec3(x, 40, 0));
            r.bones.push_back(Ref<SceneObject>(&bone));
        }
        crowd.push_back(&r);
    }

    int w = 0, h2 = 0;
    step(1);
    ASSERT_TRUE(render->readFrame(pixels, w, h2));
    EXPECT_EQ(render->stats().drawCalls, 1) << "one instanced draw for the crowd";
    const std::vector<uint8_t> together = pixels;
    for (SkinnedMeshRenderer* r : crowd) r->materialInstance(); // a material each: a draw each
    step(1);
    ASSERT_TRUE(render->readFrame(pixels, w, h2));
    EXPECT_EQ(render->stats().drawCalls, c.copies);
    EXPECT_TRUE(pixels == together) << "the instanced picture differs from a draw per copy";
    for (int i = 0; i < c.copies; ++i) EXPECT_GT(green(column(places[size_t(i)]), kH / 2), 200) << "copy " << i << " is at its place";
    EXPECT_LT(green(column(places[0]), kH / 2 - 20), 30) << "and no bigger than it is";
}

INSTANTIATE_TEST_SUITE_P(Skins, SkinnedCrowd,
                         ::testing::Values(CrowdCase{"rigid", 1, 4, 3}, CrowdCase{"two_joints", 2, 4, 3},
                                           CrowdCase{"four_joints", 4, 4, 3},
                                           // 64 joints of 3 texels: the sixth copy's last joints are on the texture's second line
                                           CrowdCase{"rigid_64_joints_six_copies", 1, 64, 6},
                                           CrowdCase{"four_joints_64_joints_six_copies", 4, 64, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// The shadow pass draws skinned copies instanced too, each from its own joints: see-through
// squares (so only their shadows show) lying flat in a row under a sun straight above leave
// their shadows on the ground right below them, the sixth copy's from the joint texture's
// second line.
TEST_F(SkinnedRender, InstancedShadowsFallUnderEachCopy) {
    constexpr int kJoints = 64, kCopies = 6;
    auto mesh = std::make_shared<Mesh>();
    const float h = 0.35f;
    const Vec3 up(0, 1, 0);
    mesh->vertices = {{{-h, 0, -h}, up, {0, 0}}, {{h, 0, -h}, up, {1, 0}}, {{h, 0, h}, up, {1, 1}}, {{-h, 0, h}, up, {0, 1}}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    VertexSkin vs;
    vs.joints[0] = kJoints - 1; // the skin's last joint carries the square
    mesh->skin.assign(4, vs);
    mesh->computeBounds();
    auto skin = std::make_shared<Skin>();
    skin->inverseBind.assign(kJoints, Mat4(1));
    skin->includeMesh(*mesh);
    AssetCache::put<Mesh>("shade.glb#Square", mesh);
    AssetCache::put<Skin>("shade.glb#Skin", skin);

    auto& cam = world->createObject("Camera");
    cam.setPosition(Vec3(0, 6, 0));
    cam.setEulerAngles(Vec3(90, 0, 0)); // straight down: screen x is world x
    cam.addComponent<Camera>().clearColor = Color(0, 0, 0, 1);
    auto& sun = world->createObject("Sun");
    sun.setEulerAngles(Vec3(90, 0, 0));
    sun.addComponent<Light>().shadowStrength = 1;
    auto& ground = world->createObject("Ground").addComponent<MeshRenderer>();
    ground.mesh = "plane";
    auto clear = std::make_shared<Material>();
    clear->color = Color(1, 1, 1, 0); // drawn, but nothing of it shows: only its shadow
    const float halfWidth = 6 * std::tan(math::radians(30.0f)) * float(kW) / float(kH);
    std::vector<float> places;
    for (int i = 0; i < kCopies; ++i) {
        const float x = -halfWidth * 0.8f + halfWidth * 1.6f * float(i) / float(kCopies - 1);
        places.push_back(x);
        auto& r = world->createObject("Copy").addComponent<SkinnedMeshRenderer>();
        r.mesh = "shade.glb#Square";
        r.skin = "shade.glb#Skin";
        r.material = clear;
        for (int j = 0; j < kJoints; ++j) {
            auto& bone = world->createObject("Bone");
            bone.setPosition(j == kJoints - 1 ? Vec3(x, 1, 0) : Vec3(x, 30, 30));
            r.bones.push_back(Ref<SceneObject>(&bone));
        }
    }
    int w = 0, h2 = 0;
    step(1);
    ASSERT_TRUE(render->readFrame(pixels, w, h2));
    auto column = [&](float x) { return kW / 2 + int(x / halfWidth * float(kW) / 2); };
    const int lit = green(column((places[0] + places[1]) / 2), kH / 2);
    EXPECT_GT(lit, 150) << "the ground between two copies is in the sun";
    for (int i = 0; i < kCopies; ++i)
        EXPECT_LT(green(column(places[size_t(i)]), kH / 2), lit / 2) << "copy " << i << " shades the ground below it";
}
