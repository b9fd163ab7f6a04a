// Line casts against masks, triggers and compound bodies; layer masks by name; the
// layers file.
#include <fstream>

#include "engine/core/GameTime.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "tests/physics/PhysicsFixture.h"

using namespace engine;
using physicstest::PhysicsFixture;

namespace {
// Lines up three unit boxes along z: a trigger at 2 on layer 12, the player at 4 on layer 6 and a
// wall at 6 on the layer objects start with. A line from the origin along +z meets them in that
// order, so the mask alone decides which is hit first.
class CastTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        Layers::setName(6, "Player");
        Layers::setName(12, "Trigger");
        SceneObject& zone = box("Zone", Vec3(0, 0, 2));
        zone.component<BoxCollider>()->isTrigger = true;
        zone.setLayer(12);
        SceneObject& player = box("Player", Vec3(0, 0, 4));
        player.setLayer(6);
        box("Wall", Vec3(0, 0, 6));
    }
    void TearDown() override {
        // Layer names are static state that outlives the world; without the reset, "Player" and
        // "Trigger" would stay set for tests that run later in the same process.
        Layers::reset();
        PhysicsFixture::TearDown();
    }
};

struct MaskCase {
    const char* name;
    std::vector<std::string_view> layers;
    const char* firstHit; // "" = nothing
};
class CastMask : public CastTest, public ::testing::WithParamInterface<MaskCase> {};
} // namespace

TEST_P(CastMask, FirstHitAlongTheLineWithinTheMask) {
    LayerMask mask;
    // The mask grows by one name at a time. An empty list leaves it as constructed, and the
    // "nothing" case relies on that mask matching no layer.
    for (auto n : GetParam().layers) mask = mask | LayerMask::names({n});
    RaycastHit hit;
    const bool got = Physics::lineCast(Vec3(0, 0, 0), Vec3(0, 0, 10), mask, hit);
    // A miss leaves no object to ask for a name, so it is turned into the empty string that the
    // table uses for it.
    EXPECT_EQ(got ? hit.object->name() : std::string(), GetParam().firstHit);
}
INSTANTIATE_TEST_SUITE_P(Masks, CastMask,
                         ::testing::Values(MaskCase{"all", {"Default", "Player", "Trigger"}, "Zone"},
                                           MaskCase{"noTriggerLayer", {"Default", "Player"}, "Player"},
                                           MaskCase{"defaultOnly", {"Default"}, "Wall"},
                                           MaskCase{"nothing", {}, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CastTest, HitDescribesPointNormalColliderAndTrigger) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::lineCast(Vec3(0, 0, -1), Vec3(0, 0, 10), LayerMask::all(), hit));
    EXPECT_TRUE(hit.isTrigger);
    EXPECT_EQ(hit.collider, world->findByName("Zone")->component<BoxCollider>());
    // The zone's near face is at 2 - 0.5 = 1.5, which is 2.5 from the start at z = -1. The normal
    // points back towards the start, hence -z.
    EXPECT_NEAR(hit.point.z, 1.5f, 0.01f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.distance, 2.5f, 0.01f);
    EXPECT_EQ(hit.body, nullptr);
    // Casts see game-code moves from the next frame on, even when no step runs.
    world->findByName("Wall")->setPosition(Vec3(0, 0, 1));
    // With time stopped the call still runs a frame, and that frame must carry the wall's move
    // from z = 6 to z = 1 into the cast. Its near face is then at 0.5.
    GameTime::setScale(0);
    step();
    ASSERT_TRUE(Physics::lineCast(Vec3(0, 0, -1), Vec3(0, 0, 10), LayerMask::names({"Default"}), hit));
    EXPECT_NEAR(hit.point.z, 0.5f, 0.01f);
    // A deactivated collider is not hit.
    world->findByName("Wall")->setActive(false);
    // No step runs after the deactivation, so it has to count at once: the wall's face at 0.5
    // would otherwise be met before the zone's at 1.5.
    ASSERT_TRUE(Physics::lineCast(Vec3(0, 0, -1), Vec3(0, 0, 10), LayerMask::all(), hit));
    EXPECT_EQ(hit.object->name(), "Zone");
    // A line of zero length is a miss.
    EXPECT_FALSE(Physics::lineCast(Vec3(0, 0, 0), Vec3(0, 0, 0), LayerMask::all(), hit));
}

TEST_F(PhysicsFixture, CastHitsACompoundChildAndNamesItsBody) {
    SceneObject& car = world->createObject("Car");
    car.setPosition(Vec3(0, 0, 5));
    RigidBody& b = body(car);
    b.useGravity = false;
    box("Hull", Vec3(0, 0, 5), Vec3(1), &car);
    box("Roof", Vec3(0, 3, 5), Vec3(1), &car);
    RaycastHit hit;
    // At y = 3 the line passes over the hull, whose top is at 0.5, and meets only the roof. The
    // hit must therefore name the child that was struck, while the body comes from the parent. The
    // cast also has to find these colliders without a step having run.
    ASSERT_TRUE(Physics::lineCast(Vec3(0, 3, 0), Vec3(0, 3, 10), LayerMask::all(), hit));
    EXPECT_EQ(hit.object->name(), "Roof");
    EXPECT_EQ(hit.body, &b);
    EXPECT_NEAR(hit.point.z, 4.5f, 0.01f);
}

TEST_F(PhysicsFixture, OtherShapesAreHitWhereTheyStand) {
    struct ShapeCase {
        const char* name;
        float expectZ;
    };
    SceneObject& s = world->createObject("Sphere");
    s.setPosition(Vec3(-3, 0, 5));
    s.addComponent<SphereCollider>().radius = 1.0f;
    SceneObject& c = world->createObject("Capsule");
    c.setPosition(Vec3(0, 0, 5));
    auto& cap = c.addComponent<CapsuleCollider>();
    cap.direction = 2; // lying along z: 3 m long
    cap.height = 3.0f;
    SceneObject& m = world->createObject("Ramp");
    m.setPosition(Vec3(3, 0, 5));
    m.addComponent<MeshCollider>().mesh = "box";
    // The expected z is the near side of each shape centred at z = 5: 5 - 1 for the sphere's
    // radius, 5 - 1.5 for half the capsule's height, round ends included, and 5 - 0.5 for the box
    // mesh. Spacing them 3 apart in x lets each line meet one shape only.
    for (auto [name, x, z] : {std::tuple{"Sphere", -3.0f, 4.0f}, std::tuple{"Capsule", 0.0f, 3.5f}, std::tuple{"Ramp", 3.0f, 4.5f}}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::lineCast(Vec3(x, 0, 0), Vec3(x, 0, 10), LayerMask::all(), hit)) << name;
        EXPECT_EQ(hit.object->name(), name);
        EXPECT_NEAR(hit.point.z, z, 0.02f) << name;
    }
}

TEST(LayerMaskNames, NamesPickTheirBitsAndUnknownNamesAreReported) {
    Log::setEcho(false);
    Log::clear();
    Layers::reset();
    Layers::setName(6, "Player");
    EXPECT_EQ(LayerMask::names({"Default", "Player"}).bits, (1u << 0) | (1u << 6));
    // An unknown name adds no bit, so a misspelt mask hits nothing instead of everything; the log
    // entry is what reveals the mistake.
    EXPECT_EQ(LayerMask::names({"Nope"}).bits, 0u);
    EXPECT_TRUE(Log::contains("no layer is named \"Nope\""));
    EXPECT_FALSE(LayerMask::defaultCast().contains(2)); // IgnoreRaycast
    Layers::reset();
    Log::setEcho(true);
}

TEST(LayersFile, TheProjectFileNamesTheGameLayersAndItsMatrix) {
    Log::setEcho(false);
    ASSERT_TRUE(CollisionLayers::load(std::string(FORMSHIFT_SOURCE_DIR) + "/content/layers.json"));
    // A name that is not defined has a negative index, so this loop fails for a layer dropped from
    // or renamed in the project file.
    for (const char* n : {"Default", "TransparentFX", "IgnoreRaycast", "Water", "UI", "Player", "Enemy", "Traffic",
                          "Pickup", "Ground", "Projectile", "Trigger"})
        EXPECT_GE(Layers::index(n), 0) << n;
    EXPECT_FALSE(CollisionLayers::collides(Layers::index("Pickup"), Layers::index("Pickup")));
    EXPECT_FALSE(CollisionLayers::collides(Layers::index("UI"), Layers::index("Default")));
    EXPECT_TRUE(CollisionLayers::collides(Layers::index("Player"), Layers::index("Ground")));
    // Loading fills both the collision matrix and the layer names, which are static, so both are
    // put back for later tests.
    CollisionLayers::reset();
    Layers::reset();
    Log::setEcho(true);
}

TEST(LayersFile, ABadFileIsReportedAndLeavesEverythingColliding) {
    Log::setEcho(false);
    Log::clear();
    const std::string path = testing::TempDir() + "bad_layers.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before load reads it. One ignore entry names an undefined layer and the other is not a pair
    // at all.
    std::ofstream(path) << R"({"layers": ["Default"], "ignore": [["Default", "Nowhere"], "junk"]})";
    EXPECT_FALSE(CollisionLayers::load(path));
    EXPECT_TRUE(Log::contains("no layer \"Nowhere\""));
    EXPECT_TRUE(CollisionLayers::collides(0, 0));
    EXPECT_FALSE(CollisionLayers::load(path + ".missing"));
    CollisionLayers::reset();
    Layers::reset();
    Log::setEcho(true);
}
