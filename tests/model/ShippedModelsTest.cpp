// The models committed under content/models/ load as the game expects them.
#include <gtest/gtest.h>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationControllerAsset.h"
#include "engine/core/SceneObject.h"
#include "engine/model/GltfModel.h"
#include "engine/render/Material.h"
#include "engine/render/Skin.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/model/ModelFixture.h"

using namespace engine;

namespace {

class ShippedModels : public modeltest::ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        AssetCache::setContentRoot(FORMSHIFT_CONTENT_DIR);
    }
    std::shared_ptr<GltfModel> model(const std::string& path) {
        std::string error;
        auto m = AssetCache::load<GltfModel>(path, error);
        EXPECT_TRUE(m) << error;
        return m;
    }
};

const AnimationClip* clip(const GltfModel& m, const std::string& name) {
    for (const auto& c : m.clips)
        if (c->name == name) return c.get();
    return nullptr;
}

} // namespace

TEST_F(ShippedModels, RobotIsOneSkinnedMeshWithItsThreeClips) {
    auto m = model("models/robot.glb");
    ASSERT_TRUE(m);
    ASSERT_EQ(m->skins.size(), 1u);
    EXPECT_EQ(m->skins[0].joints.size(), 11u);
    ASSERT_EQ(m->meshes.size(), 2u) << "the body and its coarse version";
    EXPECT_EQ(m->meshes[0].primitives.size(), 1u) << "one draw per robot";
    const Mesh& body = *m->meshes[0].primitives[0].mesh;
    ASSERT_TRUE(body.coarse) << "RobotBody_coarse is the far version";
    EXPECT_LT(body.coarse->triangleCount() * 2, body.triangleCount());
    EXPECT_EQ(body.coarse->skin.size(), body.coarse->vertices.size());
    EXPECT_EQ(body.skin.size(), body.vertices.size());
    EXPECT_EQ(body.colors.size(), body.vertices.size()) << "the palette comes in vertex colours";
    EXPECT_GT(body.triangleCount(), 2000u) << "bevelled, not boxes";
    // About 1.95 m tall to the antenna tip, feet on the ground.
    EXPECT_NEAR(body.bounds.min.y, 0.0f, 0.02f);
    EXPECT_NEAR(body.bounds.max.y, 1.96f, 0.05f);
    for (const char* name : {"idle", "run", "attack"}) EXPECT_TRUE(clip(*m, name)) << name;
    const AnimationClip* run = clip(*m, "run");
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->loop);
    ASSERT_EQ(run->events.size(), 2u);
    EXPECT_EQ(run->events[0].operation, "Footstep");
    EXPECT_EQ(run->events[1].argument, "right");
    EXPECT_FALSE(clip(*m, "attack")->loop);
    ASSERT_TRUE(m->controller);
    EXPECT_EQ(m->controller->layers[0].states[size_t(m->controller->layers[0].defaultState)].name, "idle");
}

TEST_F(ShippedModels, RobotCopiesPoseTheirOwnBones) {
    std::string error;
    auto tmpl = AssetCache::load<TemplateAsset>("models/robot.glb", error);
    ASSERT_TRUE(tmpl) << error;
    SceneObject& a = world->instantiate(*tmpl);
    SceneObject& b = world->instantiate(*tmpl);
    ASSERT_EQ(world->findAll<SkinnedMeshRenderer>().size(), 2u) << "the coarse mesh draws through the full one";
    auto* ra = world->findAll<SkinnedMeshRenderer>()[0];
    auto* rb = world->findAll<SkinnedMeshRenderer>()[1];
    ASSERT_NE(ra->bones[0].get(), rb->bones[0].get());
    b.setPosition(Vec3(5, 0, 0));
    a.component<AnimationController>()->play("run");
    step(10);
    ASSERT_TRUE(ra->updatePose());
    ASSERT_TRUE(rb->updatePose());
    EXPECT_NE(ra->jointRows(), rb->jointRows()) << "one runs, the other stands";
    EXPECT_GT(rb->posedBounds().min.x, 4.0f);
}

TEST_F(ShippedModels, RobotsClipsMoveTheRightLimbsTheRightWay) {
    std::string error;
    auto tmpl = AssetCache::load<TemplateAsset>("models/robot.glb", error);
    ASSERT_TRUE(tmpl) << error;
    SceneObject& robot = world->instantiate(*tmpl);
    auto* anim = robot.component<AnimationController>();
    ASSERT_TRUE(anim);
    SceneObject* fistR = robot.find("Armature/Hips/Spine/UpperArm.R/LowerArm.R");
    SceneObject* shinL = robot.find("Armature/Hips/Thigh.L/Shin.L");
    ASSERT_TRUE(fistR && shinL);
    const Vec3 restFist = fistR->position();
    // The robot faces +z and its right is +x.
    EXPECT_GT(restFist.x, 0.2f) << "the right arm hangs at the robot's right";
    anim->play("attack", -1, 0.6f); // the punch held
    const Vec3 punch = fistR->position();
    EXPECT_GT(punch.z - restFist.z, 0.2f) << "the punch goes forward";
    EXPECT_GT(punch.y - restFist.y, 0.15f) << "and up to the shoulder";
    anim->play("run", -1, 0.05f); // left leg forward at the start of the stride
    EXPECT_GT(shinL->position().z, 0.1f);
}

TEST_F(ShippedModels, CrateIsOneNormalMappedPropWithItsTangents) {
    auto m = model("models/crate.glb");
    ASSERT_TRUE(m);
    ASSERT_EQ(m->meshes.size(), 1u);
    ASSERT_EQ(m->meshes[0].primitives.size(), 1u) << "one draw";
    const GltfModel::Primitive& p = m->meshes[0].primitives[0];
    EXPECT_LT(p.mesh->triangleCount(), 800u) << "a prop's budget";
    EXPECT_GT(p.mesh->triangleCount(), 12u) << "bevelled, not a bare box";
    ASSERT_EQ(p.mesh->tangents.size(), p.mesh->vertices.size()) << "exported with its tangents";
    for (const Vec4& t : p.mesh->tangents) {
        EXPECT_NEAR(glm::length(Vec3(t)), 1, 1e-3f);
        EXPECT_EQ(std::abs(t.w), 1.0f);
    }
    ASSERT_TRUE(p.material);
    EXPECT_TRUE(p.material->hasTexture("_NormalMap"));
    EXPECT_TRUE(p.material->hasTexture("_MainTex"));
    EXPECT_NEAR(p.mesh->bounds.min.y, 0, 0.01f) << "on the ground";
    EXPECT_NEAR(p.mesh->bounds.max.y, 0.9f, 0.01f);
    ASSERT_EQ(m->nodes.size(), 1u);
    EXPECT_EQ(m->nodes[0].collider, "convex") << "it can be pushed about";
}
