// Zone and contact events: the sequences, who receives them, compound children, and what
// an object that leaves while touching sends.
#include "tests/physics/PhysicsFixture.h"

using namespace engine;
using physicstest::PhysicsFixture;
using Strings = std::vector<std::string>;

namespace {

/// A kinematic box that game code slides along x through a trigger at the origin.
class ZoneTest : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        SceneObject& zoneObj = box("Zone", Vec3(0), Vec3(2));
        zone = zoneObj.component<BoxCollider>();
        zone->isTrigger = true;
        recorder(zoneObj, "zone");
        SceneObject& m = box("Mover", Vec3(-5, 0, 0));
        m.setTag("Player");
        body(m).isKinematic = true;
        recorder(m, "mover");
        mover = &m;
    }
    /// Moves the mover to x and runs one step.
    void at(float x) {
        mover->setPosition(Vec3(x, 0, 0));
        step();
    }
    BoxCollider* zone = nullptr;
    SceneObject* mover = nullptr;
};

} // namespace

TEST_F(ZoneTest, EnterStayLeaveReachBothSidesOncePerStep) {
    at(-5);
    EXPECT_TRUE(journal.empty());
    at(0);
    EXPECT_EQ(journal, (Strings{"zone:enter:Mover", "mover:enter:Zone"}));
    journal.clear();
    at(0.2f);
    at(0.4f);
    EXPECT_EQ(journal, (Strings{"zone:stay:Mover", "mover:stay:Zone", "zone:stay:Mover", "mover:stay:Zone"}));
    journal.clear();
    at(5);
    EXPECT_EQ(journal, (Strings{"zone:leave:Mover", "mover:leave:Zone"}));
    journal.clear();
    at(6);
    EXPECT_TRUE(journal.empty());
}

TEST_F(ZoneTest, TheOtherSideCarriesItsTag) {
    struct TagCheck : GameComponent {
        std::string seen;
        void onZoneEntered(Collider& other) override { seen = other.object().tag(); }
    };
    auto& check = zone->object().addComponent<TagCheck>();
    at(0);
    EXPECT_EQ(check.seen, "Player");
}

TEST_F(ZoneTest, DeactivatingInsideSendsOneLeaveToTheOtherSideAtOnce) {
    at(0);
    journal.clear();
    mover->setActive(false);
    EXPECT_EQ(journal, (Strings{"zone:leave:Mover"})); // the one that left hears nothing
    step(3);
    EXPECT_EQ(journal, (Strings{"zone:leave:Mover"}));
    journal.clear();
    mover->setActive(true);
    step();
    EXPECT_EQ(withoutStays(), (Strings{"zone:enter:Mover", "mover:enter:Zone"}));
}

TEST_F(ZoneTest, DisablingTheColliderCountsAsLeaving) {
    at(0);
    journal.clear();
    mover->component<BoxCollider>()->setEnabled(false);
    EXPECT_EQ(journal, (Strings{"zone:leave:Mover"}));
    step();
    EXPECT_EQ(journal, (Strings{"zone:leave:Mover"}));
}

TEST_F(ZoneTest, DestroyedInsideSendsLeaveAtTheEndOfTheFrameAndNothingAfter) {
    at(0);
    journal.clear();
    world->destroy(*mover);
    EXPECT_TRUE(journal.empty()); // destruction waits for the end of the frame
    step();
    EXPECT_EQ(withoutStays().back(), "zone:leave:Mover");
    journal.clear();
    step(3);
    EXPECT_TRUE(journal.empty());
}

TEST_F(ZoneTest, AHandlerThatDestroysAtOnceEndsTheEventsOfThatPair) {
    struct Destroyer : GameComponent {
        void onZoneEntered(Collider& other) override { world().destroyNow(other.object()); }
    };
    zone->object().addComponent<Destroyer>();
    at(0);
    // The zone's recorder came first and saw the entry; the mover went before its turn, and
    // leaving while inside told the zone at once.
    const Strings expected{"zone:enter:Mover", "zone:leave:Mover"};
    EXPECT_EQ(journal, expected);
    step(2);
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(physics->collisionObjectCount(), 1u);
}

TEST_F(ZoneTest, ATriggerFlagChangedAtRunTimeTurnsZoneIntoContact) {
    // A dynamic ball resting on a solid box falls into it once the box becomes a trigger.
    zone->isTrigger = false;
    SceneObject& ball = world->createObject("Ball");
    ball.setPosition(Vec3(0, 1.49f, 0));
    ball.addComponent<SphereCollider>().radius = 0.5f;
    body(ball);
    simulate(0.5f);
    EXPECT_EQ(count("zone:contact:Ball"), 1);
    EXPECT_NEAR(ball.position().y, 1.5f, 0.05f);
    zone->isTrigger = true;
    step();
    EXPECT_EQ(count("zone:contactEnd:Ball"), 1);
    simulate(0.4f);
    EXPECT_EQ(count("zone:enter:Ball"), 1);
    EXPECT_LT(ball.position().y, 1.0f);
}

TEST_F(PhysicsFixture, LandingReportsOneContactWithPointNormalAndSpeed) {
    SceneObject& g = ground();
    recorder(g, "ground");
    SceneObject& crate = box("Crate", Vec3(0, 3, 0));
    body(crate);
    auto& rec = recorder(crate, "crate");
    simulate(2.0f);
    EXPECT_EQ(journal, (Strings{"ground:contact:Crate", "crate:contact:Ground"}));
    ASSERT_EQ(rec.contacts.size(), 1u);
    const Contact& c = rec.contacts[0];
    EXPECT_EQ(c.otherObject, &g);
    EXPECT_EQ(c.self, crate.component<BoxCollider>());
    ASSERT_FALSE(c.points.empty());
    EXPECT_NEAR(c.points[0].y, 0.0f, 0.1f); // at 7 m/s it sinks in a little on the first step
    EXPECT_GT(c.normal.y, 0.99f); // from the ground toward the crate
    // Fallen 2.5 m: about 7 m/s downward just before the hit.
    EXPECT_NEAR(c.relativeVelocity.y, -7.0f, 0.5f);
    // Lifted away: the contact ends once.
    journal.clear();
    crate.component<RigidBody>()->isKinematic = true;
    crate.setPosition(Vec3(0, 5, 0));
    step(2);
    EXPECT_EQ(journal, (Strings{"ground:contactEnd:Crate", "crate:contactEnd:Ground"}));
}

TEST_F(PhysicsFixture, ChildColliderReportsItselfAndTheBodyRootHearsToo) {
    SceneObject& zoneObj = box("Zone", Vec3(0, 0, 0), Vec3(2));
    zoneObj.component<BoxCollider>()->isTrigger = true;
    struct Seen : GameComponent {
        Collider* other = nullptr;
        void onZoneEntered(Collider& o) override { other = &o; }
    };
    auto& seen = zoneObj.addComponent<Seen>();
    SceneObject& car = world->createObject("Car");
    car.setPosition(Vec3(-10, 0, 0));
    body(car).isKinematic = true;
    recorder(car, "car");
    SceneObject& bumper = box("Bumper", Vec3(-8, 0, 0), Vec3(0.5f), &car);
    bumper.setTag("Player");
    recorder(bumper, "bumper");
    step();
    car.setPosition(Vec3(-2, 0, 0)); // the bumper (2 m ahead) is now inside the zone
    step();
    ASSERT_NE(seen.other, nullptr);
    EXPECT_EQ(&seen.other->object(), &bumper);
    EXPECT_EQ(&seen.other->bodyRoot(), &car);
    EXPECT_EQ(seen.other->attachedRigidBody(), car.component<RigidBody>());
    EXPECT_EQ(withoutStays(), (Strings{"bumper:enter:Zone", "car:enter:Zone"}));
}

TEST_F(PhysicsFixture, ZonesIgnoreStaticSolidsAndOtherZones) {
    SceneObject& z1 = box("Z1", Vec3(0), Vec3(2));
    z1.component<BoxCollider>()->isTrigger = true;
    recorder(z1, "z1");
    SceneObject& z2 = box("Z2", Vec3(0.5f, 0, 0), Vec3(2));
    z2.component<BoxCollider>()->isTrigger = true;
    box("Wall", Vec3(0, 0, 0.5f));
    step(3);
    EXPECT_TRUE(journal.empty());
}

TEST_F(PhysicsFixture, IgnoredLayersNeitherTouchNorReport) {
    const int pickup = 9;
    Layers::setName(pickup, "Pickup");
    CollisionLayers::setCollides(pickup, 0, false);
    ground();
    SceneObject& coin = box("Coin", Vec3(0, 1, 0), Vec3(0.5f));
    coin.setLayer(pickup);
    body(coin);
    recorder(coin, "coin");
    simulate(1.0f);
    EXPECT_TRUE(journal.empty());
    EXPECT_LT(coin.position().y, -1.0f); // fell through the ground
    // Moved to a layer that touches the ground, it lands and reports it.
    coin.setLayer(0);
    coin.setPosition(Vec3(0, 1, 0));
    simulate(1.0f);
    EXPECT_EQ(journal, (Strings{"coin:contact:Ground"}));
    EXPECT_NEAR(coin.position().y, 0.25f, 0.05f);
    CollisionLayers::reset();
    Layers::reset();
}

TEST_F(PhysicsFixture, ASleepingBodyInsideAZoneKeepsStayingUntilItLeaves) {
    ground();
    SceneObject& zoneObj = box("Zone", Vec3(0, 1, 0), Vec3(4, 2, 4));
    zoneObj.component<BoxCollider>()->isTrigger = true;
    recorder(zoneObj, "zone");
    SceneObject& crate = box("Crate", Vec3(0, 0.5f, 0));
    RigidBody& b = body(crate);
    simulate(4.0f); // long enough to fall asleep
    ASSERT_TRUE(b.isSleeping());
    journal.clear();
    step(3);
    EXPECT_EQ(journal, (Strings{"zone:stay:Crate", "zone:stay:Crate", "zone:stay:Crate"}));
    journal.clear();
    crate.setPosition(Vec3(10, 0.5f, 0)); // game code moves it out: woken, it leaves
    step();
    EXPECT_EQ(journal, (Strings{"zone:leave:Crate"}));
}

TEST_F(PhysicsFixture, ARestingPileKeepsItsContactsUntilWokenOrTakenAway) {
    SceneObject& g = ground();
    recorder(g, "ground");
    SceneObject& lower = box("Lower", Vec3(0, 0.5f, 0));
    SceneObject& upper = box("Upper", Vec3(0, 1.5f, 0));
    RigidBody& lb = body(lower);
    RigidBody& ub = body(upper);
    recorder(upper, "upper");
    simulate(4.0f); // the stack settles and falls asleep
    ASSERT_TRUE(lb.isSleeping());
    ASSERT_TRUE(ub.isSleeping());
    journal.clear();
    step(5);
    EXPECT_TRUE(journal.empty()); // resting: no end, no second begin
    // Something lands on the pile: it wakes, and only the new touch begins.
    SceneObject& drop = box("Drop", Vec3(0, 4, 0));
    body(drop);
    simulate(1.5f);
    EXPECT_EQ(journal, (Strings{"upper:contact:Drop"}));
    simulate(4.0f);
    ASSERT_TRUE(ub.isSleeping());
    // Taken away while everything rests: what it touched hears the end at once.
    journal.clear();
    lower.setActive(false);
    EXPECT_EQ(journal, (Strings{"ground:contactEnd:Lower", "upper:contactEnd:Lower"}));
    journal.clear();
    step(2);
    for (const std::string& line : journal) EXPECT_EQ(line.find(":contact:Lower"), std::string::npos) << line;
}

TEST_F(PhysicsFixture, BodiesAddedRemovedOrReparentedRegroupTheirColliders) {
    ground();
    SceneObject& cart = box("Cart", Vec3(0, 3, 0));
    SceneObject& load = box("Load", Vec3(0, 4, 0), Vec3(1), &cart);
    step(10);
    EXPECT_NEAR(cart.position().y, 3.0f, 1e-4f); // static so far
    RigidBody& b = body(cart);
    simulate(1.5f);
    EXPECT_NEAR(cart.position().y, 0.5f, 0.05f); // cart and load fell as one body
    EXPECT_NEAR(load.position().y, 1.5f, 0.05f);
    EXPECT_EQ(load.component<BoxCollider>()->attachedRigidBody(), &b);
    load.setParent(nullptr); // taken off: a static box where it stands
    step();
    EXPECT_EQ(load.component<BoxCollider>()->attachedRigidBody(), nullptr);
    cart.setPosition(Vec3(0, 3, 0));
    simulate(1.0f);
    EXPECT_NEAR(cart.position().y, 2.5f, 0.05f); // lands on the load now
    b.setEnabled(false); // no body: the cart's box is static again
    cart.setPosition(Vec3(5, 3, 0));
    simulate(1.0f);
    EXPECT_NEAR(cart.position().y, 3.0f, 1e-4f);
}

TEST_F(PhysicsFixture, AZoneRidingOnACarMeetsWhatIsInFrontOfIt) {
    // A traffic car's stop zone: a trigger child of a kinematic car, meeting a resting player.
    ground();
    SceneObject& player = box("Player", Vec3(0, 0.5f, 6));
    player.setTag("Player");
    body(player);
    SceneObject& car = box("Car", Vec3(0, 0.75f, 0), Vec3(2, 1.5f, 4));
    body(car).isKinematic = true;
    recorder(car, "car");
    SceneObject& stop = box("Stop", Vec3(0, 0.75f, 3.5f), Vec3(2, 1.5f, 3), &car);
    stop.component<BoxCollider>()->isTrigger = true;
    recorder(stop, "stop");
    simulate(1.0f); // the player settles, asleep or not
    EXPECT_TRUE(journal.empty());
    car.setPosition(Vec3(0, 0.75f, 1.5f)); // the zone now reaches z = 6.5
    step(2);
    EXPECT_EQ(withoutStays(), (Strings{"stop:enter:Player", "car:enter:Player"}));
    journal.clear();
    car.component<RigidBody>()->setEnabled(false); // parked: the zone stands where it is
    step(2);
    EXPECT_EQ(withoutStays(), Strings{});
    EXPECT_EQ(count("stop:stay:Player"), 2);
}

TEST_F(ZoneTest, HandlersThatEndOtherPairsMidDispatchSendEachLeaveOnce) {
    // A second mover sits in a second zone. When the first mover leaves the first zone, that
    // zone's handler destroys the second mover at once; the second zone hears one leave.
    SceneObject& zone2 = box("Zone2", Vec3(10, 0, 0), Vec3(2));
    zone2.component<BoxCollider>()->isTrigger = true;
    recorder(zone2, "zone2");
    SceneObject& other = box("Other", Vec3(10, 0, 0), Vec3(0.5f));
    body(other).isKinematic = true;
    struct Chain : GameComponent {
        Ref<SceneObject> victim;
        void onZoneLeft(Collider&) override {
            if (victim) world().destroyNow(*victim);
        }
    };
    zone->object().addComponent<Chain>().victim = Ref<SceneObject>(&other);
    at(0);
    at(0.1f);
    journal.clear();
    at(5); // leaves the first zone
    EXPECT_EQ(count("zone:leave:Mover"), 1);
    EXPECT_EQ(count("zone2:leave:Other"), 1);
    EXPECT_EQ(count("zone2:stay:Other"), 0); // gone before the stays went out
    journal.clear();
    step(2);
    EXPECT_TRUE(journal.empty());
}

TEST_F(ZoneTest, AZoneSwitchedOffOnEntryIsNeverHeardOfByTheMover) {
    // A switch zone is used once: it deactivates itself when entered, before the mover's
    // turn to hear the entry, so the mover hears neither an entry nor a leave.
    struct OneShot : GameComponent {
        void onZoneEntered(Collider&) override { object().setActive(false); }
    };
    zone->object().addComponent<OneShot>();
    at(0);
    EXPECT_EQ(journal, (Strings{"zone:enter:Mover"}));
    at(0.1f);
    at(5);
    EXPECT_EQ(journal, (Strings{"zone:enter:Mover"}));
}
