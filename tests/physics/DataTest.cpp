// What scene data sets on the physics components, and installing physics into a world
// that already has objects.
#include "engine/core/DecodeContext.h"
#include "engine/core/Reflection.h"
#include "engine/physics/LayerMask.h"
#include "tests/physics/PhysicsFixture.h"

using namespace engine;
using physicstest::PhysicsFixture;

namespace {
// Sets a field by name through reflection. False means either that the class has no such field, in
// which case nothing is added to ctx, or that the value was refused.
bool decodeField(GameComponent& c, const char* field, const Json& value, DecodeContext& ctx) {
    const FieldInfo* f = c.classInfo()->field(field);
    if (!f) return false;
    return f->decode(c, value, ctx);
}
} // namespace

TEST_F(PhysicsFixture, ColliderAndBodyFieldsDecodeFromSceneData) {
    SceneObject& o = world->createObject("Axe");
    auto& b = o.addComponent<RigidBody>();
    auto& box = o.addComponent<BoxCollider>();
    DecodeContext ctx;
    EXPECT_TRUE(decodeField(b, "collisionDetection", "continuousSpeculative", ctx));
    EXPECT_EQ(b.collisionDetection, CollisionDetection::ContinuousSpeculative);
    EXPECT_TRUE(decodeField(b, "isKinematic", true, ctx));
    EXPECT_TRUE(b.isKinematic);
    EXPECT_TRUE(decodeField(box, "isTrigger", true, ctx)); // inherited from Collider
    EXPECT_TRUE(decodeField(box, "size", Json::array({0.2, 1.0, 0.1}), ctx));
    EXPECT_EQ(box.size, Vec3(0.2f, 1.0f, 0.1f));
    // The context is shared by all the decodes, so it must be empty here for the single error
    // counted below to belong to the bad value.
    EXPECT_TRUE(ctx.errors.empty());
    EXPECT_FALSE(decodeField(b, "collisionDetection", "sometimes", ctx));
    ASSERT_EQ(ctx.errors.size(), 1u);
    EXPECT_NE(ctx.errors[0].find("unknown collision detection \"sometimes\""), std::string::npos);
    EXPECT_EQ(b.collisionDetection, CollisionDetection::ContinuousSpeculative); // kept
}

TEST(LayerMaskData, ListsOfNamesEverythingAndBits) {
    Layers::reset();
    // Names are looked up while decoding, so the layer has to be named before the cases run.
    Layers::setName(6, "Player");
    struct Case {
        Json value;
        // The expected mask, checked even when decoding fails.
        uint32_t bits;
        bool ok;
    };
    // A bare number is the mask itself and not a layer index: 5 selects layers 0 and 2. An unknown
    // name makes the decode fail, yet the layers that were found stay in the mask.
    const Case cases[] = {
        {Json::array({"Default", "Player"}), (1u << 0) | (1u << 6), true},
        {"Everything", 0xFFFFFFFFu, true},
        {"Nothing", 0u, true},
        {5, 5u, true},
        {Json::array({"Player", "Nope"}), 1u << 6, false}, // the good names still count
        {true, 0u, false},
    };
    for (const Case& c : cases) {
        DecodeContext ctx;
        LayerMask m;
        EXPECT_EQ(FieldTraits<LayerMask>::decode(c.value, m, ctx), c.ok) << c.value.dump();
        EXPECT_EQ(m.bits, c.bits) << c.value.dump();
    }
    LayerMask round;
    DecodeContext ctx;
    // Encoding a mask and decoding the result must give the same mask back.
    ASSERT_TRUE(FieldTraits<LayerMask>::decode(FieldTraits<LayerMask>::encode(LayerMask::names({"Player"})), round, ctx));
    EXPECT_EQ(round, LayerMask::names({"Player"}));
    Layers::reset();
}

TEST_F(PhysicsFixture, KinematicFlagSwitchesAtRunTime) {
    // The thrown axe: kinematic in the hand, dynamic in flight, kinematic again when caught.
    ground();
    SceneObject& axe = box("Axe", Vec3(0, 3, 0), Vec3(0.2f, 1, 0.1f));
    RigidBody& b = body(axe);
    b.isKinematic = true;
    simulate(0.5f);
    EXPECT_NEAR(axe.position().y, 3.0f, 1e-4f);
    b.isKinematic = false;
    b.collisionDetection = CollisionDetection::Continuous;
    // At 20 m/s the axe covers about 4 m in the 0.2 s that follow, enough for the z check, while
    // gravity pulls it below its starting height.
    b.setVelocity(Vec3(0, 0, 20));
    simulate(0.2f);
    EXPECT_GT(axe.position().z, 3.0f);
    EXPECT_LT(axe.position().y, 3.0f);
    // The axe is asleep when caught, so the fields written next may take a few steps to be read.
    // It must not drift in the meantime.
    b.sleep();
    b.collisionDetection = CollisionDetection::ContinuousSpeculative;
    b.isKinematic = true;
    const Vec3 caught = axe.position();
    simulate(0.5f);
    EXPECT_LT(glm::length(axe.position() - caught), 1e-4f);
}

// Runs without the fixture, so it does the setup and the cleanup of global state itself.
TEST(InstallPhysics, ObjectsMadeBeforeInstallJoinTheSimulation) {
    StaticState::resetAll();
    Log::setEcho(false);
    registerPhysicsComponents();
    World w;
    SceneObject& g = w.createObject("Ground");
    // The box is 1 m thick and centred at -0.5, which puts its top at y = 0 and the resting
    // crate's centre at 0.5.
    g.setPosition(Vec3(0, -0.5f, 0));
    g.addComponent<BoxCollider>().size = Vec3(10, 1, 10);
    SceneObject& crate = w.createObject("Crate");
    crate.setPosition(Vec3(0, 2, 0));
    crate.addComponent<BoxCollider>();
    crate.addComponent<RigidBody>();
    EngineOptions options;
    options.contentDir = std::string(FORMSHIFT_SOURCE_DIR) + "/content";
    // Both objects already exist with their components, so installing has to pick them up rather
    // than rely on seeing them added.
    installPhysics(w, options);
    for (int i = 0; i < 100; ++i) w.tick(0.02f);
    EXPECT_NEAR(crate.position().y, 0.5f, 0.05f);
    // The layer tables are global and outlive this world, so they are reset for the tests that run
    // afterwards.
    CollisionLayers::reset();
    Layers::reset();
    Log::setEcho(true);
}
