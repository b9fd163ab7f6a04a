// The squad kit: the V's formation slots, followers holding them on a patrolling captain, the
// squad engaging a target with its launchers, and a member breaking off when hit.
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/kits/Register.h"
#include "engine/kits/flight/AircraftController.h"
#include "engine/kits/launcher/Damageable.h"
#include "engine/kits/launcher/MissileLauncher.h"
#include "engine/kits/squad/SquadCaptain.h"
#include "engine/kits/squad/SquadFollower.h"
#include "tests/physics/PhysicsFixture.h"

using namespace engine;

namespace {

// Flies small squads through a stepped physics world and compares the states and positions they
// reach with what is expected. A plane is a body with a box collider, an AircraftController and a
// Hull that adds up the damage it takes. Planes are built switched off, and a flying squad is
// activated only after its captain holds the member list. The tests then step the world and read
// state strings, slots and distances through the captain and its members. A Hull enlists on
// activation and withdraws on deactivation, so it is enlisted only while its plane is active.
class Hull : public GameComponent, public Damageable {
public:
    int taken = 0;
    void takeHit(int damage, SceneObject*) override { taken += damage; }
    float hitRadius() const override { return 3.0f; }
    SceneObject& damageableObject() const override { return object(); }
    void onActivate() override { enlist(*this); }
    void onDeactivate() override { withdraw(); }
};

class Squad : public physicstest::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        registerKitsComponents();
    }
    SceneObject& plane(const std::string& name, Vec3 at, bool armed = false) {
        SceneObject& o = world->createObject(name);
        // Switched off while it is assembled, so fields set here and by the callers are in place
        // before the components activate. The caller has to switch it on.
        o.setActive(false);
        o.setPosition(at);
        body(o, 5000);
        o.addComponent<BoxCollider>().size = Vec3(6, 1.5f, 6);
        o.addComponent<AircraftController>();
        o.addComponent<Hull>();
        if (armed) {
            SceneObject& g = world->createObject("Gun", &o);
            g.setLocalPosition(Vec3(0, 0, 4));
            auto& l = g.addComponent<MissileLauncher>();
            // This has to match the tag that intruder() sets, or the guns would have no target.
            l.targetTags = {"Player"};
            l.damage = 10;
            l.fireInterval = 0.2f;
            l.magazine = 0;
            l.range = 300;
            l.ejectShells = false;
        }
        return o;
    }
    SquadCaptain& captainWithWing(int wing, bool armed = false) {
        SceneObject& c = plane("Captain", Vec3(0, 150, 0), armed);
        auto& cap = c.addComponent<SquadCaptain>();
        cap.patrol = {Vec3(0, 150, 3000)}; // straight on
        std::vector<Ref<SquadFollower>> list;
        for (int i = 0; i < wing; ++i) {
            // For i = 0, 1, 2 this gives x = -40, -10, 20, all 60 behind the captain: a flat row
            // rather than a V, so the followers have to close up.
            SceneObject& f = plane("Wing" + std::to_string(i + 1), Vec3(-40.0f + 30.0f * float(i), 150, -60), armed);
            list.emplace_back(f.addComponent<SquadFollower>());
        }
        cap.setMembers(list);
        // Activation comes after setMembers, so the squad is complete in its first frame.
        c.setActive(true);
        for (auto& f : list) f->object().setActive(true);
        return cap;
    }
    SceneObject& intruder(Vec3 at) {
        SceneObject& p = world->createObject("Intruder");
        p.setTag("Player");
        p.setPosition(at);
        return p.addComponent<Hull>().object();
    }
};

TEST_F(Squad, SlotsFormAVBehindTheCaptain) {
    SceneObject& c = plane("Captain", Vec3(0, 100, 0));
    auto& cap = c.addComponent<SquadCaptain>();
    cap.spacing = 20;
    // Even slots lie left and odd ones right, in row i / 2 + 1. Each row adds one spacing sideways
    // and 0.8 of it backwards: slot 3 is in row 2, so x = 2 * 20 = 40 and z = -2 * 16 = -32.
    const Vec3 expected[] = {Vec3(-20, 0, -16), Vec3(20, 0, -16), Vec3(-40, 0, -32), Vec3(40, 0, -32)};
    for (int i = 0; i < 4; ++i) {
        const Vec3 s = cap.slotOffset(i);
        EXPECT_NEAR(glm::length(s - expected[i]), 0.0f, 1e-4f) << "slot " << i;
    }
}

TEST_F(Squad, FollowersCloseUpOnTheirSlotsAndHoldThem) {
    SquadCaptain& cap = captainWithWing(3);
    SquadFollower* own = cap.members[2].get();
    own->slot = Vec3(0, 10, -30); // a slot of its own is kept (set before the first frame)
    step();
    float worstEarly = 0, worstLate = 0;
    for (int i = 0; i < 1500; ++i) { // 30 s
        step();
        for (auto& m : cap.members) {
            const float d = glm::length(m->slotPosition() - m->object().position());
            // A single sample about 1 s in, taken as the worst of the three followers.
            if (i == 50) worstEarly = std::max(worstEarly, d);
            // The last 499 steps, about 10 s, all count, so one late swing out of place fails the
            // test.
            if (i > 1000) worstLate = std::max(worstLate, d);
            EXPECT_EQ(m->state, "formation");
        }
    }
    EXPECT_GT(worstEarly, 20.0f) << "they started out of place";
    EXPECT_LT(worstLate, 12.0f) << "and then held the V";
    EXPECT_EQ(cap.members[0]->slot, cap.slotOffset(0));
    EXPECT_EQ(own->slot, Vec3(0, 10, -30));
    EXPECT_EQ(cap.state, "patrol");
}

TEST_F(Squad, ACaptainWithoutARouteCirclesWhereItStarted) {
    SceneObject& c = plane("Captain", Vec3(0, 150, 0));
    c.addComponent<SquadCaptain>().patrolRadius = 250;
    c.setActive(true);
    float farthest = 0;
    for (int i = 0; i < 3000; ++i) {
        step();
        const Vec3 p = c.position();
        // Height is left out, so climbing or sinking cannot pass for distance flown.
        farthest = std::max(farthest, std::sqrt(p.x * p.x + p.z * p.z));
    }
    EXPECT_LT(farthest, 450.0f);
    EXPECT_GT(farthest, 150.0f);
}

TEST_F(Squad, TheSquadEngagesATargetInRangeAndShootsIt) {
    SquadCaptain& cap = captainWithWing(2, true);
    // The captain's gun starts at z = 4, which is 346 away and beyond its range of 300, so the
    // squad has to close in first.
    SceneObject& target = intruder(Vec3(0, 150, 350));
    step();
    for (int i = 0; i < 400; ++i) step();
    EXPECT_EQ(cap.state, "engage");
    EXPECT_EQ(cap.target(), &target);
    for (auto& m : cap.members) EXPECT_EQ(m->state, "engage");
    EXPECT_GT(target.component<Hull>()->taken, 0) << "the launchers fired on it";
}

TEST_F(Squad, AMemberBreaksOffWhenHitThenComesBack) {
    SquadCaptain& cap = captainWithWing(1);
    SquadFollower& wing = *cap.members[0];
    SceneObject& attacker = world->createObject("Attacker");
    attacker.setPosition(wing.object().position() + Vec3(0, 0, -80));
    step(100);
    ASSERT_EQ(wing.state, "formation");
    const float before = glm::length(wing.object().position() - attacker.position());
    Damageable::on(wing.object())->hit(5, &attacker);
    step(2);
    EXPECT_EQ(wing.state, "breakoff");
    EXPECT_EQ(cap.state, "patrol") << "only the one hit breaks off";
    // Two steps have already run, so this stops 8 steps before the break-off time is up, and the
    // 20 steps further down end 12 past it. The margin also absorbs the truncation to int.
    step(int(wing.breakOffTime / 0.02f) - 10);
    EXPECT_EQ(wing.state, "breakoff");
    EXPECT_GT(glm::length(wing.object().position() - attacker.position()), before + 50.0f);
    step(20);
    EXPECT_EQ(wing.state, "formation");
}

TEST_F(Squad, WithTheirCaptainGoneFollowersFlyOn) {
    SquadCaptain& cap = captainWithWing(2);
    step(50);
    // Deactivated, not destroyed, so cap and its member list can still be read below.
    cap.object().setActive(false);
    const Vec3 at = cap.members[0]->object().position();
    step(200);
    for (auto& m : cap.members) {
        EXPECT_EQ(m->state, "formation");
        EXPECT_GT(m->object().position().y, 100.0f);
    }
    EXPECT_GT(glm::length(cap.members[0]->object().position() - at), 100.0f);
}

} // namespace
