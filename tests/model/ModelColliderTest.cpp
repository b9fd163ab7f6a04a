// Colliders from a model's meshes: the triangles for static geometry, a convex hull for a
// body that moves.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "tests/model/ModelFixture.h"

using namespace engine;

namespace {

class ModelColliders : public modeltest::ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        AssetCache::setContentRoot(FORMSHIFT_CONTENT_DIR);
        world->addSystem(std::make_unique<PhysicsWorld>());
    }
    SceneObject& spawn(const std::string& path, Vec3 at) {
        std::string error;
        auto tmpl = AssetCache::load<TemplateAsset>(path, error);
        EXPECT_TRUE(tmpl) << error;
        return world->instantiate(*tmpl, at, Quat(1, 0, 0, 0));
    }
};

} // namespace

TEST_F(ModelColliders, TheBuildingIsSolidWhereItsWallsAreAndHollowWhereTheyAreNot) {
    SceneObject& shop = spawn("models/building.glb", Vec3(0, 0, 0));
    auto* c = shop.find("Shop") ? shop.find("Shop")->component<MeshCollider>() : nullptr;
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->convex);
    step(2);
    RaycastHit hit;
    // Straight at the front wall (it faces +z; the walls are 6 m deep, their face at z = 3).
    ASSERT_TRUE(Physics::rayCast(Vec3(0, 5, 20), Vec3(0, 0, -1), 40, LayerMask::defaultCast(), hit));
    EXPECT_EQ(hit.object, shop.find("Shop"));
    EXPECT_NEAR(hit.point.z, 3.0f, 0.35f);
    // A triangle mesh, not a box around it: a ray past the roof's slope misses, though it is
    // inside the building's bounding box.
    EXPECT_FALSE(Physics::rayCast(Vec3(-4.2f, 8.0f, 20), Vec3(0, 0, -1), 40, LayerMask::defaultCast(), hit));
}

TEST_F(ModelColliders, TheCarFallsAsOneBodyOnItsHull) {
    SceneObject& ground = world->createObject("Ground");
    ground.setPosition(Vec3(0, -0.5f, 0));
    ground.addComponent<BoxCollider>().size = Vec3(40, 1, 40);
    SceneObject& car = spawn("models/car.glb", Vec3(0, 3, 0));
    auto* hull = car.find("CarBody") ? car.find("CarBody")->component<MeshCollider>() : nullptr;
    ASSERT_TRUE(hull);
    EXPECT_TRUE(hull->convex);
    car.addComponent<RigidBody>().mass = 900;
    simulate(3);
    // The hull's lowest point (the bumpers) is 0.38 m above the model's origin, where the
    // wheels touch the ground: without wheels the body rests that much lower, level.
    EXPECT_NEAR(car.position().y, -0.38f, 0.08f);
    EXPECT_GT(glm::dot(car.up(), Vec3(0, 1, 0)), 0.99f);
}
