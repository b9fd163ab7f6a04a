// The character controller: sliding along walls, ramps, steps, the grounded flag, and
// being seen by triggers.
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "tests/physics/PhysicsFixture.h"

using namespace engine;
using physicstest::PhysicsFixture;

namespace {
class Walker : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        ground();
        SceneObject& o = world->createObject("Walker");
        o.setPosition(Vec3(0, 1.05f, 0)); // capsule 2 m tall, centre 1 m up
        cc = &o.addComponent<CharacterController>();
        step();
    }
    /// Walks with this velocity (m/s) plus a little gravity for `seconds`.
    void walk(Vec3 v, float seconds) {
        for (int i = 0; i < int(seconds / 0.02f); ++i) {
            cc->move((v + Vec3(0, -2, 0)) * 0.02f);
            step();
        }
    }
    CharacterController* cc = nullptr;
};
} // namespace

TEST_F(Walker, StandsGroundedOnTheFloor) {
    walk(Vec3(0), 0.2f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->object().position().y, 1.0f, 0.05f);
}

TEST_F(Walker, SlidesAlongAWallInsteadOfStopping) {
    box("Wall", Vec3(0, 1, 2), Vec3(20, 2, 1)); // its face at z = 1.5
    walk(Vec3(2, 0, 2), 2.0f); // diagonally into the wall
    const Vec3 p = cc->object().position();
    EXPECT_LT(p.z, 1.0f + 0.01f); // held off the wall by the radius
    EXPECT_GT(p.z, 0.9f);
    EXPECT_GT(p.x, 3.0f); // kept moving along it
    EXPECT_TRUE(cc->collisionFlags() & CharacterController::Sides);
}

TEST_F(Walker, WalksUpARampAndAStepButNotAWall) {
    // A 2 m high, 6 m long ramp (about 18 degrees) ahead along +z.
    SceneObject& ramp = world->createObject("Ramp");
    ramp.setPosition(Vec3(0, 1, 6));
    ramp.setLocalScale(Vec3(4, 2, 6));
    ramp.addComponent<MeshCollider>().mesh = "wedge";
    walk(Vec3(0, 0, 3), 3.0f);
    EXPECT_GT(cc->object().position().y, 2.0f);
    EXPECT_TRUE(cc->isGrounded());

    cc->object().setPosition(Vec3(10, 1.05f, 0));
    box("Step", Vec3(10, 0.1f, 2), Vec3(4, 0.2f, 2)); // 0.2 m: below stepOffset
    box("Block", Vec3(14, 0.5f, 2), Vec3(4, 1.0f, 2)); // 1 m: a wall
    walk(Vec3(0, 0, 2), 1.5f);
    EXPECT_GT(cc->object().position().z, 1.5f);
    EXPECT_NEAR(cc->object().position().y, 1.2f, 0.06f);

    cc->object().setPosition(Vec3(14, 1.05f, 0));
    walk(Vec3(0, 0, 2), 1.0f);
    EXPECT_LT(cc->object().position().z, 0.6f);
}

TEST_F(Walker, TriggersSeeItButDoNotStopIt) {
    SceneObject& zone = box("Zone", Vec3(0, 1, 2), Vec3(2));
    zone.component<BoxCollider>()->isTrigger = true;
    recorder(zone, "zone");
    walk(Vec3(0, 0, 2), 1.5f);
    EXPECT_GT(cc->object().position().z, 2.5f);
    EXPECT_EQ(count("zone:enter:Walker"), 1);
}
