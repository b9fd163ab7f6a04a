// Rigid bodies: velocities, forces, continuous detection, activation, the fixed step,
// determinism and bad values written by game code.
#include <cmath>
#include <cstring>

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameTime.h"
#include "engine/physics/MeshCollider.h"
#include "tests/physics/PhysicsFixture.h"

using namespace engine;
using physicstest::PhysicsFixture;

// Both velocities are written before the first step and must survive the body's entry into the
// world: 2 m/s for 1 s gives 2 m, and pi rad/s for 1 s gives half a turn.
TEST_F(PhysicsFixture, WrittenVelocitiesMoveAndTurnTheBody) {
    SceneObject& o = box("Puck", Vec3(0, 10, 0));
    RigidBody& b = body(o);
    b.useGravity = false;
    // Angular drag would slow the spin, and the turn would then fall short of the half circle
    // checked below.
    b.angularDrag = 0;
    b.setVelocity(Vec3(2, 0, 0)); // written before the body is in the world
    b.setAngularVelocity(Vec3(0, math::kPi, 0));
    simulate(1.0f);
    EXPECT_NEAR(o.position().x, 2.0f, 0.05f);
    EXPECT_NEAR(o.position().y, 10.0f, 1e-3f);
    // The absolute value accepts no turn as well as half a turn; the signed check on the next line
    // tells the two apart.
    EXPECT_NEAR(std::fabs(glm::dot(o.forward(), Vec3(0, 0, 1))), 1.0f, 0.05f); // half a turn
    EXPECT_NEAR(glm::dot(o.forward(), Vec3(0, 0, -1)), 1.0f, 0.05f);
    // Its own axes: turned around, the x velocity is backwards along its right.
    EXPECT_NEAR(b.localVelocity().x, -2.0f, 0.05f);
}

TEST_F(PhysicsFixture, ForcesImpulsesAndDrag) {
    SceneObject& o = box("Puck", Vec3(0, 10, 0));
    RigidBody& b = body(o, 2);
    b.useGravity = false;
    // The velocity is read right after the impulse with no step between, so the body has to be in
    // the world by then.
    step(); // in the world
    b.addImpulse(Vec3(4, 0, 0)); // 4 N·s on 2 kg
    EXPECT_NEAR(b.velocity().x, 2.0f, 1e-4f);
    b.drag = 1.0f;
    step();
    // Drag 1 over a 0.02 s step divides the speed by 1 + 1 * 0.02, so 2 m/s becomes about 1.961.
    EXPECT_NEAR(b.velocity().x, 2.0f / 1.02f, 1e-3f);
    // Left at 1, drag would also cut the gain from the force to about 0.98 m/s, outside the
    // tolerance of the last check.
    b.drag = 0;
    const float before = b.velocity().z;
    b.addForce(Vec3(0, 0, 100)); // 100 N on 2 kg for one 0.02 s step: +1 m/s
    step();
    EXPECT_NEAR(b.velocity().z - before, 1.0f, 1e-3f);
}

// A held object let go: made dynamic and pushed in the same frame (a thrown axe), before the
// step that rebuilds it as a dynamic body.
TEST_F(PhysicsFixture, APushGivenAsTheBodyStopsBeingKinematicIsKept) {
    SceneObject& o = box("Axe", Vec3(0, 10, 0));
    RigidBody& b = body(o, 2);
    b.useGravity = false;
    b.isKinematic = true;
    step(); // in the world, kinematic
    b.isKinematic = false;
    b.addImpulse(Vec3(0, 0, 60));         // 30 m/s on 2 kg
    b.addForce(Vec3(100, 0, 0));          // 100 N for one step: +1 m/s
    step();
    // Impulse and force act on different axes, so each check sees one of them alone: 60 / 2 = 30
    // along z, 100 / 2 * 0.02 = 1 along x.
    EXPECT_NEAR(b.velocity().z, 30.0f, 1e-3f);
    EXPECT_NEAR(b.velocity().x, 1.0f, 1e-3f);
    // One step at 30 m/s covers 0.6 m, so passing 0.5 shows that the body was already dynamic in
    // this very step.
    EXPECT_GT(o.position().z, 0.5f);
}

TEST_F(PhysicsFixture, FrozenRotationAxesStayPut) {
    ground();
    SceneObject& o = box("Runner", Vec3(0, 0.5f, 0));
    RigidBody& b = body(o);
    b.setFreezeRotation(true);
    step();
    // The push lands half a metre above the crate's centre, so it has a lever arm about x and
    // would tip the crate forward if its rotation were free.
    b.addForceAtPosition(Vec3(0, 0, 50), o.position() + Vec3(0, 0.5f, 0), ForceMode::Impulse);
    simulate(0.5f);
    EXPECT_NEAR(glm::dot(o.up(), Vec3(0, 1, 0)), 1.0f, 1e-4f);
    // Shows that freezing the rotation leaves the body free to slide; an upright crate that never
    // moved would pass the check above.
    EXPECT_GT(o.position().z, 0.5f);
}

struct CcdCase {
    CollisionDetection mode;
    bool stopped;
};
class ThinWall : public PhysicsFixture, public ::testing::WithParamInterface<CcdCase> {};

// The wall is 0.05 m thick at z = 5. A step of 6 m carries the bullet from z = 0 to z = 6, so
// testing only the end positions never finds an overlap; the continuous modes have to test the
// path between them.
TEST_P(ThinWall, FastSmallBodyAgainstAThinWall) {
    box("Wall", Vec3(0, 0, 5), Vec3(4, 4, 0.05f));
    SceneObject& bullet = world->createObject("Bullet");
    bullet.addComponent<SphereCollider>().radius = 0.05f;
    RigidBody& b = body(bullet, 0.1f);
    b.useGravity = false;
    b.collisionDetection = GetParam().mode;
    b.setVelocity(Vec3(0, 0, 300)); // 6 m per step
    simulate(0.2f);
    // The comparison works both ways: the Discrete row requires the bullet to get through, so it
    // also fails if that mode starts to stop it.
    EXPECT_EQ(bullet.position().z < 5.0f, GetParam().stopped) << "z = " << bullet.position().z;
}
INSTANTIATE_TEST_SUITE_P(Modes, ThinWall,
                         ::testing::Values(CcdCase{CollisionDetection::Discrete, false},
                                           CcdCase{CollisionDetection::Continuous, true},
                                           CcdCase{CollisionDetection::ContinuousSpeculative, true}));

TEST_F(PhysicsFixture, DeactivatedBodyKeepsItsVelocityForWhenItComesBack) {
    SceneObject& o = box("Puck", Vec3(0, 10, 0));
    RigidBody& b = body(o);
    b.useGravity = false;
    b.setVelocity(Vec3(3, 0, 0));
    step(5);
    o.setActive(false);
    // Taken after the deactivation, so it is the exact position the object must keep, and the
    // start for the distance measured at the end.
    const Vec3 parked = o.position();
    step(10);
    EXPECT_EQ(o.position(), parked); // out of the world: nothing moves it
    EXPECT_EQ(physics->bulletBody(b), nullptr);
    // Bullet has no body at this point, so the velocity must be held on the component's side until
    // the object comes back.
    EXPECT_NEAR(b.velocity().x, 3.0f, 1e-4f);
    o.setActive(true);
    step(10);
    // The kept 3 m/s over 10 steps of 0.02 s gives 0.6 m; a body that came back at rest would give
    // 0.
    EXPECT_NEAR(o.position().x - parked.x, 0.6f, 0.01f);
}

TEST_F(PhysicsFixture, GameCodeMovesReachTheBodyBeforeTheStep) {
    SceneObject& o = box("Crate", Vec3(0, 10, 0));
    RigidBody& b = body(o);
    b.useGravity = false;
    step();
    // Differs from the old position in x and y, so a step that wrote the body's old pose back
    // would show in both checks. With gravity off, y stays exactly where it was put.
    o.setPosition(Vec3(5, 1, 0)); // a teleport from game code
    step();
    EXPECT_NEAR(o.position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(o.position().y, 1.0f, 1e-4f);
}

TEST_F(PhysicsFixture, NoStepsAtTimeScaleZeroAndAtMostAFewPerSlowFrame) {
    GameTime::setScale(0);
    step(10);
    EXPECT_EQ(physics->steps(), 0u);
    GameTime::setScale(1);
    world->tick(0.3f); // 15 steps owed, capped
    // The count was still 0 before this frame, so the total is what the one slow frame ran.
    EXPECT_EQ(physics->steps(), uint64_t(World::kMaxStepsPerFrame));
}

namespace {
// Builds the scene from scratch and returns a hash of each box's position and rotation after every
// frame. Static state is reset and the World is local, so that a second call starts from the same
// state as the first.
uint64_t runPile(int frames) {
    // A small pile: boxes dropped with offsets onto a ramp-like tilted box.
    engine::StaticState::resetAll();
    World w;
    registerPhysicsComponents();
    w.addSystem(std::make_unique<PhysicsWorld>());
    SceneObject& g = w.createObject("Ground");
    g.setEulerAngles(Vec3(0, 0, 8));
    g.addComponent<BoxCollider>().size = Vec3(20, 1, 20);
    std::vector<SceneObject*> boxes;
    for (int i = 0; i < 12; ++i) {
        SceneObject& o = w.createObject("B" + std::to_string(i));
        // Each box gets a fixed offset from its index, with nothing random: box 4 starts at x =
        // 0.3 * 1, y = 2 + 4.4 = 6.4, z = 0, turned by 28 and 52 degrees.
        o.setPosition(Vec3(0.3f * float(i % 3), 2.0f + 1.1f * float(i), 0.2f * float(i % 2)));
        o.setEulerAngles(Vec3(7.0f * float(i), 13.0f * float(i), 0));
        o.addComponent<BoxCollider>();
        o.addComponent<RigidBody>();
        boxes.push_back(&o);
    }
    uint64_t h = 1469598103934665603ull;
    // The hash carries on from frame to frame, so runs that part for a while and end in the same
    // pose still give different results, barring a collision.
    for (int f = 0; f < frames; ++f) {
        w.tick(0.02f);
        for (SceneObject* o : boxes) {
            const Vec3 p = o->position();
            const Quat q = o->rotation();
            const float v[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
            unsigned char bytes[sizeof v];
            // The raw bits are hashed, not rounded values: a difference in the last bit of one
            // float, or -0 against 0, changes the result.
            std::memcpy(bytes, v, sizeof v);
            for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
        }
    }
    return h;
}
} // namespace

TEST(PhysicsDeterminism, SameSceneTwiceGivesTheSameTransformsEveryStep) {
    Log::setEcho(false);
    // A mismatch shows only two hashes, not the step where the runs parted. EXPECT rather than
    // ASSERT lets a failure still reach the line that turns the echo back on.
    EXPECT_EQ(runPile(150), runPile(150));
    Log::setEcho(true);
}

// --- bad values ------------------------------------------------------------------------------

struct BadSize {
    // Becomes the end of the generated test's name, so it must be unique among the rows and hold
    // only letters, digits and underscores.
    const char* name;
    Vec3 size;
};
class BadBoxSize : public PhysicsFixture, public ::testing::WithParamInterface<BadSize> {};

TEST_P(BadBoxSize, IsReportedOnceAndClampedWithoutNaN) {
    ground();
    SceneObject& o = box("Odd", Vec3(0, 2, 0), GetParam().size);
    body(o);
    // One second is 50 steps, so a report made at every step would go far past the limit of three
    // lines checked below.
    simulate(1.0f);
    int lines = 0;
    for (auto& l : Log::lines())
        if (l.find("BoxCollider on /Odd: size") != std::string::npos) ++lines;
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, 3); // one per bad axis, not one per step
    EXPECT_TRUE(math::finite(o.position()));
    EXPECT_GT(o.position().y, -1.0f); // still stands on the ground
}
INSTANTIATE_TEST_SUITE_P(Sizes, BadBoxSize,
                         ::testing::Values(BadSize{"zero", Vec3(0, 1, 1)}, BadSize{"negative", Vec3(-1, 1, 1)},
                                           BadSize{"nan", Vec3(NAN, 1, 1)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, BadMassVelocityForceAndPositionAreRefusedWithALogLine) {
    ground();
    SceneObject& o = box("Crate", Vec3(0, 2, 0));
    // Bullet takes mass 0 to mean a static body, which would hang at y = 2; the resting height
    // checked at the end proves that the mass was replaced.
    RigidBody& b = body(o, 0);
    step();
    EXPECT_TRUE(Log::contains("RigidBody on /Crate: mass 0"));
    b.setVelocity(Vec3(NAN, 0, 0));
    b.addForce(Vec3(0, INFINITY, 0));
    b.setAngularVelocity(Vec3(0, 0, NAN));
    o.setPosition(Vec3(NAN, 0, 0));
    // These lines are looked for before the next step, so each bad write has to be refused and
    // reported in the call itself.
    EXPECT_TRUE(Log::contains("RigidBody on /Crate: refused a non-finite velocity"));
    EXPECT_TRUE(Log::contains("RigidBody on /Crate: refused a non-finite force"));
    EXPECT_TRUE(Log::contains("RigidBody on /Crate: refused a non-finite angular velocity"));
    simulate(1.0f);
    EXPECT_TRUE(math::finite(o.position()));
    EXPECT_TRUE(math::finite(b.velocity()));
    EXPECT_NEAR(o.position().y, 0.5f, 0.05f); // a 1 kg box resting on the ground
}

TEST_F(PhysicsFixture, SleepingBodyStaysPutUntilWokenOrHit) {
    ground();
    SceneObject& o = box("Crate", Vec3(0, 0.5f, 0));
    RigidBody& b = body(o);
    // Brings the body into the world first, so that the sleep below acts on a body that is being
    // simulated.
    step();
    b.sleep();
    step();
    EXPECT_TRUE(b.isSleeping());
    b.wakeUp();
    b.setVelocity(Vec3(0, 5, 0));
    step(5);
    EXPECT_FALSE(b.isSleeping());
    // Five steps at 5 m/s raise the crate by 0.5 m less about 0.06 m lost to gravity, from 0.5 to
    // about 0.94.
    EXPECT_GT(o.position().y, 0.8f);
}

TEST_F(PhysicsFixture, FieldsWrittenOnASleepingBodyStillTakeEffect) {
    // A sleeping body's fields are read in turn, not every step: each write below lands
    // within eight steps all the same, on crates that stay asleep until then.
    struct Case {
        const char* what;
        // Plain function pointers, so the lambdas in the table must not capture anything.
        void (*write)(BoxCollider&, RigidBody&);
        // Looks at Bullet's body, not at the component: the component's field holds the new value
        // as soon as it is written and would prove nothing.
        bool (*applied)(const btRigidBody&);
    };
    // Expected values in Bullet's terms: a size of 2 is a half extent of 1, and a mass of 4 is an
    // inverse mass of 0.25.
    const Case cases[] = {
        {"size", [](BoxCollider& c, RigidBody&) { c.size = Vec3(2); },
         [](const btRigidBody& rb) {
             auto* shape = static_cast<const btBoxShape*>(rb.getCollisionShape());
             return std::fabs(shape->getHalfExtentsWithMargin().x() - 1.0f) < 1e-4f;
         }},
        {"mass", [](BoxCollider&, RigidBody& b) { b.mass = 4; },
         [](const btRigidBody& rb) { return std::fabs(rb.getInvMass() - 0.25f) < 1e-6f; }},
        {"useGravity", [](BoxCollider&, RigidBody& b) { b.useGravity = false; },
         [](const btRigidBody& rb) { return rb.getGravity().length2() == 0; }},
        {"freezeRotation", [](BoxCollider&, RigidBody& b) { b.freezeRotationY = true; },
         [](const btRigidBody& rb) { return rb.getAngularFactor().y() == 0; }},
        {"isKinematic", [](BoxCollider&, RigidBody& b) { b.isKinematic = true; },
         [](const btRigidBody& rb) { return rb.isKinematicObject(); }},
    };
    ground();
    std::vector<RigidBody*> bodies;
    // Crates stand 3 m apart, so the one that grows to 2 m reaches only 1 m from its centre and
    // does not touch and wake its neighbour.
    for (size_t i = 0; i < std::size(cases); ++i) bodies.push_back(&body(box(cases[i].what, Vec3(3.0f * float(i), 0.5f, 0))));
    step();
    for (RigidBody* b : bodies) b->sleep();
    step(3);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // A crate that is awake would not test the slower reading of sleeping bodies, so the test
        // stops here if one woke early.
        ASSERT_TRUE(bodies[i]->isSleeping()) << cases[i].what;
        cases[i].write(*bodies[i]->object().component<BoxCollider>(), *bodies[i]);
    }
    step(8);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Fetched after the steps and not kept from before, since a write such as isKinematic can
        // have the body rebuilt.
        const btRigidBody* rb = physics->bulletBody(*bodies[i]);
        ASSERT_NE(rb, nullptr) << cases[i].what;
        EXPECT_TRUE(cases[i].applied(*rb)) << cases[i].what;
    }

    // A move or a new layer reaches a sleeping body at the very next step.
    SceneObject& moved = box("Moved", Vec3(-3, 0.5f, 0));
    SceneObject& relayered = box("Relayered", Vec3(-6, 0.5f, 0));
    RigidBody& movedBody = body(moved);
    RigidBody& relayeredBody = body(relayered);
    step();
    movedBody.sleep();
    relayeredBody.sleep();
    step(3);
    ASSERT_TRUE(movedBody.isSleeping());
    ASSERT_TRUE(relayeredBody.isSleeping());
    relayered.setLayer(5);
    step();
    // Layer n is bit n of Bullet's filter group, so layer 5 must show as 32.
    EXPECT_EQ(physics->bulletBody(relayeredBody)->getBroadphaseHandle()->m_collisionFilterGroup, 1 << 5);
    moved.setPosition(Vec3(-3, 5, 0));
    step();
    // One step of gravity takes only about 0.004 m off the height of 5, while an unmoved body
    // would still be at 0.5.
    EXPECT_GT(physics->bulletBody(movedBody)->getWorldTransform().getOrigin().y(), 4.9f);
}

TEST_F(PhysicsFixture, ConvexHullAndTriangleMeshColliders) {
    // A cylinder hull (2 m tall) stands on a triangle-mesh floor; a triangle mesh on a body
    // falls back to its hull and says so.
    SceneObject& floor = world->createObject("Floor");
    floor.addComponent<MeshCollider>().mesh = "plane";
    SceneObject& drum = world->createObject("Drum");
    drum.setPosition(Vec3(0, 3, 0));
    drum.addComponent<MeshCollider>().mesh = "cylinder";
    drum.component<MeshCollider>()->convex = true;
    // Keeps the drum from tipping over, so its centre comes to rest at half its 2 m height.
    body(drum).setFreezeRotation(true);
    SceneObject& crate = world->createObject("Crate");
    crate.setPosition(Vec3(3, 3, 0));
    crate.addComponent<MeshCollider>().mesh = "box";
    body(crate);
    // The falls of 2 and 2.5 m take about 0.64 and 0.71 s, which leaves over a second to settle.
    simulate(2.0f);
    EXPECT_NEAR(drum.position().y, 1.0f, 0.06f);
    EXPECT_NEAR(crate.position().y, 0.5f, 0.06f);
    EXPECT_TRUE(Log::contains("MeshCollider on /Crate: a triangle mesh cannot move with a body"));
}

TEST_F(PhysicsFixture, InACrowdedWorldRestingBodiesStillHearGameCode) {
    // Past a few dozen entries, a step polls only what woke, moved or was written to: each
    // write below must still reach Bullet at the next step, on a crate asleep among a
    // hundred others; and a field written on a resting crate within the sweep's steps.
    ground();
    std::vector<RigidBody*> all;
    for (int i = 0; i < 100; ++i)
        all.push_back(&body(box("Filler", Vec3(2.0f * float(i % 10) - 40, 0.5f, 2.0f * float(i / 10) + 10))));
    SceneObject& holder = world->createObject("Holder");
    SceneObject& otherHolder = world->createObject("OtherHolder");
    otherHolder.setPosition(Vec3(0, 6, 0));
    struct Case {
        const char* what;
        bool underHolder;
        void (*write)(SceneObject& crate, SceneObject& holder, SceneObject& otherHolder);
        /// Given Bullet's body after the step (nullptr: out of the world) and the crate's.
        bool (*applied)(const btRigidBody* rb, RigidBody& b);
    };
    // Shared by the three cases that raise a crate: moving it or its parent by 5 gives y = 5.5,
    // and hanging it under the holder at 6 with its local offset kept gives 6.5. Bullet's body and
    // the component must both be awake as well.
    constexpr auto lifted = [](const btRigidBody* rb, RigidBody& b) {
        return rb && rb->getWorldTransform().getOrigin().y() > 4.9f && rb->isActive() && !b.isSleeping();
    };
    // Each row writes through a different route, and its check reads the result after one step.
    // For the pushed crate, 3 m/s less one step of gravity leaves about 2.8, hence the limit of
    // 2.5.
    const Case cases[] = {
        {"moved", false, [](SceneObject& c, SceneObject&, SceneObject&) { c.setPosition(c.position() + Vec3(0, 5, 0)); },
         lifted},
        {"parent moved", true, [](SceneObject&, SceneObject& h, SceneObject&) { h.setPosition(Vec3(0, 5, 0)); }, lifted},
        {"reparented", false, [](SceneObject& c, SceneObject&, SceneObject& o) { c.setParent(&o, false); }, lifted},
        {"deactivated", false, [](SceneObject& c, SceneObject&, SceneObject&) { c.setActive(false); },
         [](const btRigidBody* rb, RigidBody&) { return rb == nullptr; }},
        {"relayered", false, [](SceneObject& c, SceneObject&, SceneObject&) { c.setLayer(5); },
         [](const btRigidBody* rb, RigidBody&) {
             return rb && rb->getBroadphaseHandle()->m_collisionFilterGroup == 1 << 5;
         }},
        {"pushed", false,
         [](SceneObject& c, SceneObject&, SceneObject&) { c.component<RigidBody>()->setVelocity(Vec3(0, 3, 0)); },
         [](const btRigidBody* rb, RigidBody& b) { return rb && rb->isActive() && b.velocity().y > 2.5f; }},
    };
    std::vector<RigidBody*> crates;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The holder is still at the origin here, so the crate's local and world positions agree
        // until the holder is moved.
        SceneObject* parent = cases[i].underHolder ? &holder : nullptr;
        crates.push_back(&body(box(cases[i].what, Vec3(3.0f * float(i), 0.5f, 0), Vec3(1), parent)));
        all.push_back(crates.back());
    }
    SceneObject& resized = box("Resized", Vec3(-3, 0.5f, 0));
    RigidBody& resizedBody = body(resized);
    all.push_back(&resizedBody);
    // Has no rigid body, so it covers a static collider that game code moves while everything
    // around it sleeps.
    SceneObject& wall = box("Wall", Vec3(0, 1, -5));
    step();
    for (RigidBody* b : all) b->sleep();
    step(3);
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_TRUE(crates[i]->isSleeping()) << cases[i].what;
        cases[i].write(crates[i]->object(), holder, otherHolder);
    }
    wall.setPosition(Vec3(0, 7, -5));
    resized.component<BoxCollider>()->size = Vec3(2);
    // Called directly, so that exactly one physics step lies between the writes and the checks.
    physics->fixedStep(*world, GameTime::kFixedStep);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(cases[i].applied(physics->bulletBody(*crates[i]), *crates[i])) << cases[i].what;
    const btCollisionObject* wallObject = physics->collisionObjectOf(*wall.component<BoxCollider>());
    ASSERT_NE(wallObject, nullptr);
    EXPECT_NEAR(wallObject->getWorldTransform().getOrigin().y(), 7.0f, 1e-4f); // a still collider moved

    // The new size may be noticed only when the sweep comes round to this crate, so it gets
    // kSweepSteps more steps, enough whatever its place in the order.
    for (size_t k = 0; k < PhysicsWorld::kSweepSteps; ++k) physics->fixedStep(*world, GameTime::kFixedStep);
    const btRigidBody* rb = physics->bulletBody(resizedBody);
    ASSERT_NE(rb, nullptr);
    auto* shape = static_cast<const btBoxShape*>(rb->getCollisionShape());
    EXPECT_NEAR(shape->getHalfExtentsWithMargin().x(), 1.0f, 1e-4f);
}
