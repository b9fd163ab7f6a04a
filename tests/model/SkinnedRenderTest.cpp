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
#include "tests/support/WorldFixture.h"

namespace {

using namespace engine;

constexpr int kW = 160, kH = 120;

class SkinnedRender : public testsupport::WorldFixture {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        EngineOptions o;
        o.offscreen = true;
        o.width = kW;
        o.height = kH;
        std::string error;
        window_ = Window::open(o, error).release();
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }
    void SetUp() override {
        WorldFixture::SetUp();
        if (!window_) GTEST_SKIP() << "no offscreen GL context on this machine";
        AssetCache::clear();
        world->addSystem(std::make_unique<RenderSystem>(*window_));
        render = world->system<RenderSystem>();
    }
    void TearDown() override {
        WorldFixture::TearDown();
        AssetCache::clear();
    }
    /// Green at pixel (x, y) from the top-left.
    int green(int x, int y) const { return pixels[(size_t(y) * size_t(kW) + size_t(x)) * 4 + 1]; }
    int red(int x, int y) const { return pixels[(size_t(y) * size_t(kW) + size_t(x)) * 4]; }
    static Window* window_;
    RenderSystem* render = nullptr;
    std::vector<uint8_t> pixels;
};
Window* SkinnedRender::window_ = nullptr;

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
