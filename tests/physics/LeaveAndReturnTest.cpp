// Leaving the world and coming back: a deactivated body or collider keeps its collision
// object, which comes back with its settings and its contacts; what changed while it was
// away is built anew; colliders prepared at load enter like any other.
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameTime.h"
#include "engine/core/Layers.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "tests/physics/PhysicsFixture.h"

using namespace engine;
using physicstest::PhysicsFixture;

namespace {

/// How the collider leaves and comes back.
enum class Leave { Object, Collider };

struct ReturnCase {
    const char* name;
    bool body;       ///< the collider is on a body (else it is a lone static collider or zone)
    bool kinematic;  ///< the body is kinematic
    bool trigger;    ///< a lone trigger zone
    Leave leave;
};

class ReturnTest : public PhysicsFixture, public ::testing::WithParamInterface<ReturnCase> {
protected:
    /// Takes `o` (or its collider) out of the world and back, stepping a few times between.
    void leaveAndReturn(SceneObject& o) {
        const bool byObject = GetParam().leave == Leave::Object;
        if (byObject) o.setActive(false);
        else o.component<BoxCollider>()->setEnabled(false);
        step(3);
        if (byObject) o.setActive(true);
        else o.component<BoxCollider>()->setEnabled(true);
        step(2);
    }
};

} // namespace

TEST_P(ReturnTest, KeepsItsCollisionObjectAndSettingsAndTouchesAgain) {
    const ReturnCase& k = GetParam();
    ground();
    // Something that touches the thing that leaves: a crate resting on a platform, or a
    // ball rolling inside a zone.
    SceneObject& thing = box("Thing", Vec3(0, 0.5f, 0), Vec3(2, 1, 2));
    SceneObject& other = box("Other", Vec3(0, GetParam().trigger ? 0.5f : 1.5f, 0), Vec3(0.5f));
    RigidBody* b = nullptr;
    if (k.body) {
        b = &body(thing, 3);
        b->isKinematic = k.kinematic;
        b->collisionDetection = CollisionDetection::Continuous;
        b->freezeRotationY = true;
        if (!k.kinematic) thing.setPosition(Vec3(0, 0.6f, 0)); // settles onto the ground
    }
    if (k.trigger) thing.component<BoxCollider>()->isTrigger = true;
    RigidBody& ob = body(other);
    ob.useGravity = !k.trigger;
    if (k.trigger) ob.setVelocity(Vec3(0.01f, 0, 0)); // moving inside the zone
    recorder(other, "other");
    step(20);
    const std::string begin = k.trigger ? "other:enter:Thing" : "other:contact:Thing";
    const std::string end = k.trigger ? "other:leave:Thing" : "other:contactEnd:Thing";
    ASSERT_EQ(count(begin), 1);

    const auto* co = physics->collisionObjectOf(*thing.component<BoxCollider>());
    ASSERT_NE(co, nullptr);
    const size_t objects = physics->collisionObjectCount();
    leaveAndReturn(thing);

    // The same collision object, with the same settings, in the world once.
    EXPECT_EQ(physics->collisionObjectOf(*thing.component<BoxCollider>()), co);
    EXPECT_EQ(physics->collisionObjectCount(), objects);
    EXPECT_EQ(co->hasContactResponse(), !k.trigger);
    if (b) {
        const btRigidBody* rb = physics->bulletBody(*b);
        ASSERT_EQ(rb, co);
        EXPECT_EQ(rb->isKinematicObject(), k.kinematic);
        if (!k.kinematic) {
            EXPECT_NEAR(rb->getInvMass(), 1.0f / 3.0f, 1e-6f);
            EXPECT_GT(rb->getCcdMotionThreshold(), 0.0f);
            EXPECT_EQ(rb->getAngularFactor().y(), 0.0f);
            EXPECT_NEAR(rb->getGravity().y(), -9.81f, 1e-4f);
        }
    }
    // The pair ended when it left, and began again once it was back.
    EXPECT_EQ(count(end), 1);
    EXPECT_EQ(count(begin), 2);
    // And it still holds things up, or still hears what is inside.
    step(20);
    if (!k.trigger) EXPECT_GT(other.position().y, thing.position().y);
    else EXPECT_GE(count("other:stay:Thing"), 20);
}
INSTANTIATE_TEST_SUITE_P(
    Owners, ReturnTest,
    ::testing::Values(ReturnCase{"staticByObject", false, false, false, Leave::Object},
                      ReturnCase{"staticByCollider", false, false, false, Leave::Collider},
                      ReturnCase{"zoneByObject", false, false, true, Leave::Object},
                      ReturnCase{"dynamicBodyByObject", true, false, false, Leave::Object},
                      ReturnCase{"kinematicBodyByObject", true, true, false, Leave::Object}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {
struct ChangeCase {
    const char* name;
    void (*change)(SceneObject&); ///< what game code writes while the collider is away
    float hitX;                   ///< where a cast from +x meets it afterwards (NaN: missed)
    bool trigger = false;         ///< what the cast meets is a trigger
};
class ChangedWhileAway : public PhysicsFixture, public ::testing::WithParamInterface<ChangeCase> {};
} // namespace

TEST_P(ChangedWhileAway, IsBuiltAnewAndTheCastSeesTheChange) {
    for (bool onBody : {false, true}) {
        SCOPED_TRACE(onBody ? "on a kinematic body" : "static");
        SceneObject& o = box(onBody ? "Moved" : "Fixed", Vec3(0, 0, onBody ? 10.0f : 0.0f));
        if (onBody) body(o).isKinematic = true;
        step();
        o.setActive(false);
        step();
        GetParam().change(o);
        o.setActive(true);
        step();
        RaycastHit hit;
        const float z = onBody ? 10.0f : 0.0f;
        const bool got = Physics::lineCast(Vec3(10, 0, z), Vec3(-10, 0, z), LayerMask::names({"Default"}), hit);
        if (std::isnan(GetParam().hitX)) {
            EXPECT_FALSE(got);
        } else {
            ASSERT_TRUE(got);
            EXPECT_NEAR(hit.point.x, GetParam().hitX, 1e-3f);
            EXPECT_EQ(hit.isTrigger, GetParam().trigger);
        }
    }
}
INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedWhileAway,
    ::testing::Values(ChangeCase{"nothing", [](SceneObject&) {}, 0.5f},
                      ChangeCase{"size", [](SceneObject& o) { o.component<BoxCollider>()->size = Vec3(4); }, 2.0f},
                      ChangeCase{"centre", [](SceneObject& o) { o.component<BoxCollider>()->center = Vec3(1, 0, 0); }, 1.5f},
                      ChangeCase{"scale", [](SceneObject& o) { o.setLocalScale(Vec3(3)); }, 1.5f},
                      ChangeCase{"position", [](SceneObject& o) { o.setPosition(o.position() + Vec3(2, 0, 0)); }, 2.5f},
                      ChangeCase{"layer", [](SceneObject& o) { o.setLayer(5); }, std::nanf("")},
                      ChangeCase{"trigger", [](SceneObject& o) { o.component<BoxCollider>()->isTrigger = true; }, 0.5f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, DeactivatedBodyComesBackAtItsNewPoseWithItsVelocity) {
    SceneObject& o = box("Puck", Vec3(0, 10, 0));
    RigidBody& b = body(o);
    b.useGravity = false;
    b.setVelocity(Vec3(3, 0, 0));
    step(5);
    o.setActive(false);
    step(2);
    o.setPosition(Vec3(0, 20, 0)); // moved by game code while away
    b.setVelocity(Vec3(0, 0, -2)); // and given a new velocity
    o.setActive(true);
    step(10);
    EXPECT_NEAR(o.position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(o.position().y, 20.0f, 1e-4f);
    EXPECT_NEAR(o.position().z, -0.4f, 0.01f);
}

TEST_F(PhysicsFixture, PreparedZoneEntersLikeAFreshOneAndHonoursLaterChanges) {
    SceneObject& zone = box("Zone", Vec3(0, 0, 0), Vec3(2));
    zone.component<BoxCollider>()->isTrigger = true;
    zone.setActive(false);
    SceneObject& walker = world->createObject("Walker");
    walker.setPosition(Vec3(0, 0, 0));
    walker.addComponent<CharacterController>();
    recorder(zone, "zone");
    step();
    physics->prepareInactive(zone);
    EXPECT_EQ(physics->collisionObjectOf(*zone.component<BoxCollider>()), nullptr); // still out of play
    RaycastHit hit;
    EXPECT_FALSE(Physics::lineCast(Vec3(10, 0, 0), Vec3(-10, 0, 0), LayerMask::all(), hit) && hit.object == &zone);

    zone.setActive(true);
    step(2);
    EXPECT_EQ(count("zone:enter:Walker"), 1);
    ASSERT_TRUE(Physics::lineCast(Vec3(10, 0, 0), Vec3(-10, 0, 0), LayerMask::all(), hit));
    EXPECT_EQ(hit.object, &zone);
    EXPECT_NEAR(hit.point.x, 1.0f, 1e-3f);

    zone.setActive(false);
    step();
    zone.component<BoxCollider>()->size = Vec3(6); // written while it is away
    zone.setActive(true);
    step(2);
    EXPECT_EQ(count("zone:leave:Walker"), 0); // a zone that leaves hears nothing itself
    EXPECT_EQ(count("zone:enter:Walker"), 2);
    ASSERT_TRUE(Physics::lineCast(Vec3(10, 0, 0), Vec3(-10, 0, 0), LayerMask::all(), hit));
    EXPECT_NEAR(hit.point.x, 3.0f, 1e-3f);
}

TEST_F(PhysicsFixture, DestroyedWhileAwayFreesWhatItKept) {
    // Run under AddressSanitizer: the kept collision object goes with its component, and
    // the world never touches it again.
    ground();
    SceneObject& crate = box("Crate", Vec3(0, 2, 0));
    body(crate);
    SceneObject& wall = box("Wall", Vec3(5, 0, 0));
    step(5);
    crate.setActive(false);
    wall.setActive(false);
    step();
    world->destroy(crate);
    world->destroy(wall);
    step(5);
    SceneObject& again = box("Again", Vec3(0, 2, 0));
    body(again);
    step(30);
    EXPECT_LT(again.position().y, 1.0f);
}
