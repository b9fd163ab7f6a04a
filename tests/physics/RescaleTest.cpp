// A scale change on a collider's object: boxes and spheres follow it on the shape they
// have (the same Bullet object, also for a pooled copy that was out of the world), others
// are built anew; either way casts and contacts meet the new size at once.
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "tests/physics/PhysicsFixture.h"

using namespace engine;
using physicstest::PhysicsFixture;

namespace {

enum class Shape { Box, Sphere, OffsetBox, Capsule };

struct RescaleCase {
    const char* name;
    Shape shape;
    bool away;      ///< scaled while out of the world (a resting pooled copy), else in play
    bool onBody;    ///< on a dynamic body (gravity off), else static
    Vec3 scale;
    float hitX;     ///< where a cast from +x along the x axis meets it afterwards
    bool sameShape; ///< the shape object is kept (rescaled), not built anew
};

class Rescale : public PhysicsFixture, public ::testing::WithParamInterface<RescaleCase> {
protected:
    Collider& make(SceneObject& o) {
        switch (GetParam().shape) {
        case Shape::Box: return o.addComponent<BoxCollider>();
        case Shape::Sphere: return o.addComponent<SphereCollider>(); // radius 0.5
        case Shape::OffsetBox: {
            auto& b = o.addComponent<BoxCollider>();
            b.center = Vec3(0.5f, 0, 0); // a body needs a compound around it
            return b;
        }
        case Shape::Capsule: return o.addComponent<CapsuleCollider>(); // radius 0.5, height 2, along y
        }
        return o.addComponent<BoxCollider>();
    }
    /// The shape that answers for the collider: the lone shape, or the compound's child.
    const btCollisionShape* shapeOf(const Collider& c) {
        const btCollisionObject* co = physics->collisionObjectOf(c);
        if (!co) return nullptr;
        const btCollisionShape* s = co->getCollisionShape();
        if (s->isCompound()) return static_cast<const btCompoundShape*>(s)->getChildShape(0);
        return s;
    }
    /// Marks the collision object and shape of `c` so that a rebuilt one (which Bullet's block
    /// pool may well place at the same address) tells itself apart.
    void mark(const Collider& c) {
        const_cast<btCollisionObject*>(physics->collisionObjectOf(c))->setUserPointer(this);
        const_cast<btCollisionShape*>(shapeOf(c))->setUserIndex(kMark);
    }
    bool sameAsMarked(const Collider& c) {
        const btCollisionObject* co = physics->collisionObjectOf(c);
        return co && co->getUserPointer() == this && shapeOf(c)->getUserIndex() == kMark;
    }
    static constexpr int kMark = 4242;
    float castX() {
        RaycastHit hit;
        if (!Physics::lineCast(Vec3(10, 0, 0), Vec3(-10, 0, 0), LayerMask::all(), hit)) return std::nanf("");
        return hit.point.x;
    }
};

} // namespace

TEST_P(Rescale, CastsMeetTheNewSizeOnTheShapeItHad) {
    const RescaleCase& k = GetParam();
    SceneObject& o = world->createObject("Thing");
    Collider& c = make(o);
    if (k.onBody) body(o).useGravity = false;
    step();
    ASSERT_NE(shapeOf(c), nullptr);
    mark(c);

    if (k.away) {
        o.setActive(false);
        step();
    }
    o.setLocalScale(k.scale);
    if (k.away) o.setActive(true);
    step();

    EXPECT_NEAR(castX(), k.hitX, 2e-3f);
    EXPECT_EQ(sameAsMarked(c), k.sameShape);

    // Back to the first size, on the same shape again.
    o.setLocalScale(Vec3(1));
    step();
    const float first = k.shape == Shape::OffsetBox ? 1.0f : 0.5f;
    EXPECT_NEAR(castX(), first, 2e-3f);
    if (k.sameShape) EXPECT_TRUE(sameAsMarked(c));
    if (k.onBody) EXPECT_NEAR(o.position().x, 0.0f, 1e-4f); // no push out of nowhere
}
INSTANTIATE_TEST_SUITE_P(
    Shapes, Rescale,
    ::testing::Values(RescaleCase{"staticBoxInPlay", Shape::Box, false, false, Vec3(3, 1, 1), 1.5f, true},
                      RescaleCase{"staticBoxAway", Shape::Box, true, false, Vec3(3, 1, 1), 1.5f, true},
                      RescaleCase{"bodyBoxAway", Shape::Box, true, true, Vec3(5, 1, 1), 2.5f, true},
                      RescaleCase{"bodyOffsetBoxAway", Shape::OffsetBox, true, true, Vec3(2, 1, 1), 2.0f, true},
                      RescaleCase{"bodyOffsetBoxInPlay", Shape::OffsetBox, false, true, Vec3(2, 1, 1), 2.0f, true},
                      RescaleCase{"staticOffsetBoxAway", Shape::OffsetBox, true, false, Vec3(3, 1, 1), 3.0f, true},
                      // A sphere takes its largest axis.
                      RescaleCase{"bodySphereInPlay", Shape::Sphere, false, true, Vec3(1, 4, 1), 2.0f, true},
                      RescaleCase{"staticSphereAway", Shape::Sphere, true, false, Vec3(2, 1, 1), 1.0f, true},
                      // A capsule is built anew: its straight part does not scale linearly.
                      RescaleCase{"staticCapsuleInPlay", Shape::Capsule, false, false, Vec3(2, 1, 2), 1.0f, false},
                      RescaleCase{"bodyCapsuleAway", Shape::Capsule, true, true, Vec3(2, 1, 2), 1.0f, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, ACrateThatGrowsInPlayStandsTallerOnTheGroundWithoutLosingItsContact) {
    ground();
    SceneObject& crate = box("Crate", Vec3(0, 0.5f, 0));
    RigidBody& b = body(crate, 2);
    recorder(crate, "crate");
    step(30);
    ASSERT_EQ(count("crate:contact:Ground"), 1);
    const btRigidBody* rb = physics->bulletBody(b);
    ASSERT_NE(rb, nullptr);
    const_cast<btRigidBody*>(rb)->setUserPointer(this); // a rebuilt body would not carry it
    const_cast<btCollisionShape*>(rb->getCollisionShape())->setUserIndex(4242);
    const btVector3 inertiaBefore = rb->getInvInertiaDiagLocal();

    crate.setLocalScale(Vec3(1, 2, 1));
    step(60);

    rb = physics->bulletBody(b);
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->getUserPointer(), this);
    EXPECT_EQ(rb->getCollisionShape()->getUserIndex(), 4242);
    EXPECT_NEAR(crate.position().y, 1.0f, 0.05f); // pushed up until its new bottom stands on the ground
    // The taller box is harder to tip over about x and z, the same about y.
    EXPECT_LT(rb->getInvInertiaDiagLocal().x(), inertiaBefore.x() * 0.8f);
    EXPECT_NEAR(rb->getInvInertiaDiagLocal().y(), inertiaBefore.y(), 1e-4f);
    // It stayed in the world: the pair with the ground never ended.
    EXPECT_EQ(count("crate:contactEnd:Ground"), 0);
    EXPECT_EQ(count("crate:contact:Ground"), 1);
}
