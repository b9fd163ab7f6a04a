// A thrown, spinning weapon: it spins about its forward axis in flight and, at its first
// contact, stops, settles and bursts; the shipped bomb does so on the ground and hurts what
// stands near.
#include <gtest/gtest.h>

#include "combat/DamageManager.h"
#include "combat/WeaponScript.h"
#include "engine/anim/Register.h"
#include "engine/audio/Register.h"
#include "engine/content/Register.h"
#include "engine/core/AssetCache.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "tests/combat/CombatFixture.h"

using namespace engine;

namespace {

class WeaponScriptTest : public combattest::CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        SceneObject& ground = world->createObject("Ground");
        ground.setPosition(Vec3(0, -0.5f, 0));
        ground.setLocalScale(Vec3(200, 1, 200));
        ground.addComponent<BoxCollider>();
    }
};

TEST_F(WeaponScriptTest, SpinsInFlightThenStopsAndBurstsAtItsFirstContact) {
    SceneObject& thrown = world->createObject("Disc");
    thrown.setPosition(Vec3(0, 10, 0));
    thrown.addComponent<RigidBody>();
    thrown.addComponent<BoxCollider>().size = Vec3(0.6f, 0.2f, 0.6f);
    SceneObject& burst = world->createObject("Burst", &thrown);
    burst.setActive(false);
    auto& w = thrown.addComponent<WeaponScript>();
    w.activated = true;
    w.rotationSpeed = 90; // degrees per second
    w.explosion = Ref<SceneObject>(burst);

    simulate(0.5f);
    EXPECT_NEAR(thrown.localEulerAngles().z, 45.0f, 2.0f) << "spins about its forward axis";
    EXPECT_LT(thrown.position().y, 10.0f) << "while it falls";
    EXPECT_FALSE(burst.activeSelf());

    simulate(1.5f); // lands after about 1.4 s
    EXPECT_FALSE(w.activated);
    EXPECT_TRUE(burst.activeSelf());
    const float spin = thrown.localEulerAngles().z;
    const Vec3 rest = thrown.position();
    simulate(0.5f);
    EXPECT_FLOAT_EQ(thrown.localEulerAngles().z, spin) << "no more spin once it hit";
    EXPECT_LT(glm::length(thrown.position() - rest), 0.05f) << "settled where it hit";
    EXPECT_EQ(thrown.component<RigidBody>()->collisionDetection, CollisionDetection::ContinuousSpeculative);
}

TEST_F(WeaponScriptTest, TheShippedBombBurstsWhereItLandsAndHurtsWhatStandsNear) {
    registerAudioComponents();
    registerAnimComponents();
    registerContentComponents(); // the template loader
    AssetCache::setContentRoot(FORMSHIFT_CONTENT_DIR);
    std::string error;
    auto bomb = AssetCache::load<TemplateAsset>("templates/combat/bomb.json", error);
    ASSERT_TRUE(bomb) << error;
    DamageManager& near = damageable("Crate", "Prop", 1000, Vec3(2, 0, 0));
    DamageManager& far = damageable("Barrel", "Prop", 1000, Vec3(30, 0, 0));
    step();

    SceneObject& dropped = world->instantiate(*bomb, Vec3(0, 20, 0), math::identity());
    dropped.setLocalScale(Vec3(12, 1, 1)); // as a spawner of average width leaves it
    dropped.setActive(true);
    simulate(3.0f); // 20 m: about 2 s of fall
    EXPECT_LT(dropped.position().y, 1.5f);
    EXPECT_LT(near.HP, 1000) << "the burst reaches 2 m";
    EXPECT_EQ(far.HP, 1000);
    simulate(1.5f);
    EXPECT_FALSE(dropped.activeSelf()) << "gone from view 4 s after it came in";
}

} // namespace
