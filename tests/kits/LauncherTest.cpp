// The launcher kit at its edges: the rate and the magazine, where a hit-scan round stops,
// a blast's falloff, lock-on, a homing rocket, and the pools that keep firing from making
// anything.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/ClassBuilder.h"
#include "engine/core/EngineOptions.h"
#include "engine/core/World.h"
#include "engine/kits/Register.h"
#include "engine/kits/launcher/Damageable.h"
#include "engine/kits/launcher/LauncherExplosion.h"
#include "engine/kits/launcher/MissileLauncher.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Register.h"
#include "engine/render/Register.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

/// A damageable that records its hits.
class Target : public GameComponent, public Damageable {
public:
    // One call of takeHit. The killer is kept only to be compared by address with `shooter`.
    struct Hit {
        int damage;
        SceneObject* killer;
    };
    // Hits in the order they arrived, so a test can tell a first direct hit from a blast that
    // follows it, and an empty list means the target was left alone.
    std::vector<Hit> hits;
    // The distances in the tests rest on this 1 m: a line that passes 2.5 m from the hit centre
    // misses, and a centre 6 m from a blast has its surface 5 m away.
    float radius = 1.0f;
    void takeHit(int damage, SceneObject* killer) override { hits.push_back({damage, killer}); }
    float hitRadius() const override { return radius; }
    SceneObject& damageableObject() const override { return object(); }
    // Enlisting follows activation, and onDeactivate undoes it, so a target switched off in
    // mid-test is no longer among the damageables. The lock-on test depends on this pair.
    void onActivate() override { enlist(*this); }
    void onDeactivate() override { withdraw(); }
    // Sums all hits, so a direct hit and the blast after it count together; `hits[0]` gives the
    // first alone.
    int total() const {
        int t = 0;
        for (const auto& h : hits) t += h.damage;
        return t;
    }
};

// Gives each test a headless world with physics and one shooter at the origin, facing +z. Tests
// build a gun and targets with the helpers, adjust the returned references, then step the world
// before they fire.
class LauncherTest : public testsupport::WorldFixture {
protected:
    // The base SetUp runs first because the rest works on `world`. Component classes are
    // registered and physics is installed before the first object is made.
    void SetUp() override {
        WorldFixture::SetUp();
        registerKitsComponents();
        registerPhysicsComponents();
        registerRenderComponents();
        EngineOptions options;
        options.headless = true;
        options.contentDir = FORMSHIFT_CONTENT_DIR;
        installPhysics(*world, options);
        shooter = &world->createObject("Shooter");
        shooter->addComponent<Target>(); // the shooter can be hit too, but not by itself
    }
    // Hangs a gun under the shooter, which makes the shooter the owner whose own hit sphere is
    // spared and who is named as killer. The gun sits 1 m up, level with the targets' hit centres,
    // so a target at y = 0 straight ahead is struck in the middle. The settings are a baseline
    // that tests override through the returned reference.
    MissileLauncher& launcher(LaunchKind kind = LaunchKind::Bullet) {
        SceneObject& gun = world->createObject("Gun", shooter);
        gun.setLocalPosition(Vec3(0, 1, 0));
        auto& l = gun.addComponent<MissileLauncher>();
        l.kind = kind;
        l.damage = 40;
        l.fireInterval = 0.1f;
        l.magazine = 0;
        l.targetTags = {"Enemy"};
        return l;
    }
    // The default tag matches the launcher's targetTags; pass another one for something that
    // lock-on must pass over.
    Target& target(Vec3 at, const std::string& tag = "Enemy") {
        SceneObject& o = world->createObject("Target");
        o.setTag(tag);
        o.setPosition(at);
        return o.addComponent<Target>();
    }
    SceneObject* shooter = nullptr;
};

// Asking on every frame shows that the launcher itself holds the rate: shoot() returns true only
// when a round really leaves.
TEST_F(LauncherTest, FiresAtItsOwnRateAndReloadsAnEmptyMagazine) {
    MissileLauncher& l = launcher();
    l.magazine = 3;
    l.reloadTime = 0.5f;
    step();
    int shots = 0;
    // With 0.1 s between rounds the three leave at about 0, 0.1 and 0.2 s. The 0.5 s reload is
    // then still running when the loop ends at 0.4 s, so the later calls are refused.
    for (int frame = 0; frame < 20; ++frame) { // 0.4 s, asking every frame
        shots += l.shoot() ? 1 : 0;
        step();
    }
    EXPECT_EQ(shots, 3);
    EXPECT_TRUE(l.reloading());
    // Brings the clock to 0.8 s, past the end of the reload at about 0.7 s.
    simulate(0.4f);
    EXPECT_FALSE(l.reloading());
    EXPECT_EQ(l.ammo(), 3);
    EXPECT_TRUE(l.shoot());
}

TEST_F(LauncherTest, AHitScanRoundStrikesTheFirstHitSphereOnItsLineWithTheOwnerAsKiller) {
    MissileLauncher& l = launcher();
    // The far target is made before the near one, so taking the first in creation order would give
    // the wrong answer. The third is nearest of all, but its 1 m sphere lies 2.5 m off the line.
    Target& far = target(Vec3(0, 0, 40));
    Target& near = target(Vec3(0, 0, 20));
    Target& aside = target(Vec3(2.5f, 0, 10));
    step();
    ASSERT_TRUE(l.shoot());
    // An assertion that ends the test, since the next lines read `hits[0]`.
    ASSERT_EQ(near.hits.size(), 1u);
    EXPECT_EQ(near.hits[0].damage, 40);
    // The killer is the shooter at the top, not the gun object that carries the launcher.
    EXPECT_EQ(near.hits[0].killer, shooter);
    EXPECT_TRUE(far.hits.empty());
    EXPECT_TRUE(aside.hits.empty());
    EXPECT_TRUE(shooter->component<Target>()->hits.empty());
}

TEST_F(LauncherTest, AWallStopsARound) {
    MissileLauncher& l = launcher();
    Target& behind = target(Vec3(0, 0, 20));
    SceneObject& wall = world->createObject("Wall");
    wall.setPosition(Vec3(0, 1, 10));
    // The wall fills z from 9.5 to 10.5, well before the target's sphere, which begins at z = 19.
    wall.addComponent<BoxCollider>().size = Vec3(10, 10, 1);
    // A collider joins the physics world during a step, so firing before this one would find no
    // wall.
    step();
    ASSERT_TRUE(l.shoot());
    EXPECT_TRUE(behind.hits.empty());
}

/// Who a round from the shooter's gun strikes, by what stands around it. Every case has an
/// enemy straight ahead at 30 m; `build` adds what the case is about and returns the one
/// that must be struck (nullptr: nothing is). The shooter stands under a squad object.
struct ShotCase {
    // Also the test's name in GoogleTest, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    float yaw; ///< degrees the shooter is turned (the enemy stays straight ahead of it)
    // Takes the base fixture because ShotCases is declared below and needs this struct as its
    // parameter type. The lambdas cast back to ShotCases, which holds because the one test that
    // calls them passes itself.
    std::function<Target*(LauncherTest&, SceneObject& squad, Target& enemy)> build;
};

// GoogleTest finds this by argument lookup; without it a failing case would be printed as raw
// bytes.
void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.name; }

// The using lines make protected fixture members public, so that the case lambdas, which are not
// members, can reach them.
class ShotCases : public LauncherTest, public ::testing::WithParamInterface<ShotCase> {
public:
    using LauncherTest::target;
    using LauncherTest::shooter;
    using LauncherTest::world;
    /// A damageable at `ahead` metres in front of the shooter (which faces `yaw`).
    Target& ahead(float metres, const char* name, SceneObject* parent = nullptr) {
        // Turns the offset as the shooter is turned: at yaw 37, 30 m ahead is about (18, 0, 24).
        // The position is set in world space, so a parent does not shift it.
        const Quat turn = math::fromEuler(Vec3(0, GetParam().yaw, 0));
        SceneObject& o = world->createObject(name, parent);
        o.setPosition(turn * Vec3(0, 0, metres));
        return o.addComponent<Target>();
    }
};

TEST_P(ShotCases, ARoundStrikesTheNearestDamageableInItsPathButNeverItsOwn) {
    const ShotCase& c = GetParam();
    registerComponent<Target>("Target"); // a registered class: the kit's per-class lookup
    SceneObject& squad = world->createObject("Squad");
    shooter->setParent(&squad);
    shooter->setRotation(math::fromEuler(Vec3(0, c.yaw, 0)));
    MissileLauncher& l = launcher();
    Target& enemy = ahead(30, "Enemy");
    Target* expected = c.build(*this, squad, enemy);
    step();
    ASSERT_TRUE(l.shoot());
    std::vector<Target*> all;
    // Gathers every Target, the shooter's own included, so a hit on anything but the expected one
    // fails the case. With `expected` null, each of them must be untouched.
    world->forEach<Target>([&](Target& t) { all.push_back(&t); });
    for (Target* t : all) {
        if (t == expected) {
            ASSERT_EQ(t->hits.size(), 1u) << c.name << ": " << t->object().name() << " was not struck";
            EXPECT_EQ(t->hits[0].killer, shooter);
        } else {
            EXPECT_TRUE(t->hits.empty()) << c.name << ": " << t->object().name() << " was struck";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Surroundings, ShotCases,
    ::testing::Values(
        // The shooter's own hit sphere holds the muzzle: the round leaves through it.
        ShotCase{"own_body", 0, [](LauncherTest&, SceneObject&, Target& enemy) { return &enemy; }},
        ShotCase{"own_child", 0,
                 [](LauncherTest& t, SceneObject&, Target& enemy) {
                     static_cast<ShotCases&>(t).ahead(5, "Shield", static_cast<ShotCases&>(t).shooter);
                     return &enemy;
                 }},
        ShotCase{"a_parents_sibling", 0,
                 [](LauncherTest& t, SceneObject& squad, Target&) {
                     // Sharing a parent with the shooter gives no protection: only the shooter and
                     // what hangs below it are passed through.
                     return &static_cast<ShotCases&>(t).ahead(8, "Mate", &squad);
                 }},
        ShotCase{"an_ally_in_front", 0,
                 [](LauncherTest& t, SceneObject&, Target&) { return &static_cast<ShotCases&>(t).ahead(12, "Ally"); }},
        ShotCase{"the_nearer_of_two", 0,
                 [](LauncherTest& t, SceneObject&, Target&) {
                     // Made before the nearer one, so creation order cannot give the right answer
                     // by chance.
                     static_cast<ShotCases&>(t).ahead(20, "Second");
                     return &static_cast<ShotCases&>(t).ahead(14, "First");
                 }},
        ShotCase{"a_wall_in_between", 0,
                 [](LauncherTest& t, SceneObject&, Target&) -> Target* {
                     SceneObject& wall = static_cast<ShotCases&>(t).world->createObject("Wall");
                     wall.setPosition(Vec3(0, 1, 10));
                     wall.addComponent<BoxCollider>().size = Vec3(10, 10, 1);
                     return nullptr;
                 }},
        // Turned: the path crosses the ground grid on both axes, far from the origin.
        ShotCase{"along_a_diagonal", 37, [](LauncherTest&, SceneObject&, Target& enemy) { return &enemy; }},
        ShotCase{"an_ally_on_a_diagonal", 217,
                 [](LauncherTest& t, SceneObject&, Target&) { return &static_cast<ShotCases&>(t).ahead(21, "Ally"); }}),
    [](const ::testing::TestParamInfo<ShotCase>& info) { return std::string(info.param.name); });

// Pairs of distance and expected damage, for 100 damage and a 10 m radius. The function is static,
// so no world is needed.
class Falloff : public ::testing::TestWithParam<std::pair<float, int>> {};

// At 2.5 m the damage is 100 * (1 - 2.5 / 10) = 75. At 9.99 m the remaining 0.1 comes out as 0,
// and beyond the radius it stays 0 and does not turn negative.
TEST_P(Falloff, FullAtTheCentreLinearToNothingAtTheRadius) {
    EXPECT_EQ(LauncherExplosion::falloff(100, 10.0f, GetParam().first), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Cases, Falloff,
                         ::testing::Values(std::pair{0.0f, 100}, std::pair{2.5f, 75}, std::pair{5.0f, 50},
                                           std::pair{9.99f, 0}, std::pair{10.0f, 0}, std::pair{15.0f, 0}));

// Objects stand at y = -1 because the hit centre is 1 m above the position, which brings it level
// with the blast at the origin. Falloff is measured to the sphere's surface: 6 - 1 = 5 m gives 50,
// and 12 - 1 = 11 m is out of reach.
TEST_F(LauncherTest, ABlastReachesEveryDamageableInItsRadiusButSparesTheShooter) {
    Target& centre = target(Vec3(0, -1, 0));      // hit centre at the blast
    Target& edge = target(Vec3(6, -1, 0));        // sphere surface 5 m away
    Target& outside = target(Vec3(12, -1, 0));
    // The shooter's sphere is 1 m from the blast and would take 90 if it were not spared. The
    // returned count of 2 leaves it out as well.
    shooter->setPosition(Vec3(0, -1, 2));
    step();
    EXPECT_EQ(LauncherExplosion::blast(Vec3(0), 10.0f, 100, shooter), 2);
    EXPECT_EQ(centre.total(), 100);
    EXPECT_EQ(edge.total(), 50);
    EXPECT_TRUE(outside.hits.empty());
    EXPECT_TRUE(shooter->component<Target>()->hits.empty());
}

TEST_F(LauncherTest, TheSelectedLauncherLocksOnTheNearestTaggedTargetInItsCone) {
    MissileLauncher& l = launcher();
    l.lockAngle = 20;
    l.lockRange = 50;
    target(Vec3(0, 0, 30));
    Target& nearer = target(Vec3(3, 0, 20));
    target(Vec3(0, 0, 10), "Friend");
    target(Vec3(20, 0, 10)); // outside the cone
    step();
    EXPECT_EQ(l.lockedTarget(), nullptr) << "not selected";
    l.selected = true;
    step();
    EXPECT_EQ(l.lockedTarget(), &nearer.object());
    // The lock is chosen anew as the world steps, so it passes to the remaining enemy in the cone
    // instead of holding on to an inactive object.
    nearer.object().setActive(false);
    step();
    ASSERT_NE(l.lockedTarget(), nullptr);
    EXPECT_FLOAT_EQ(l.lockedTarget()->position().z, 30.0f);
}

// The target is about 18 degrees off the gun's axis, so a rocket flying straight would miss it. It
// is about 26 m away, under a second at speed 30, and the 2 s leave time for the turn.
TEST_F(LauncherTest, ALockedRocketTurnsOntoItsTargetAndBursts) {
    MissileLauncher& l = launcher(LaunchKind::Rocket);
    l.damage = 200;
    l.speed = 30;
    l.turnRate = 180;
    l.explosionRadius = 3;
    l.explosionDamage = 50;
    l.lockAngle = 30;
    l.selected = true;
    // Puts the ground far below the flight, so that it does not end the rocket early.
    l.groundHeight = -100;
    Target& t = target(Vec3(8, 0, 25));
    step();
    ASSERT_TRUE(l.shoot());
    EXPECT_EQ(l.rockets().inUse(), 1);
    simulate(2.0f);
    ASSERT_FALSE(t.hits.empty());
    EXPECT_EQ(t.hits[0].damage, 200);
    EXPECT_EQ(t.hits[0].killer, shooter);
    // Only a lower bound, since the blast's share depends on how far from the target the rocket
    // bursts.
    EXPECT_GT(t.total(), 200) << "the blast adds to the direct hit";
    // A burst rocket goes back to the pool.
    EXPECT_EQ(l.rockets().inUse(), 0);
}

// Bullets get a blast here so that explosions are exercised along with rounds and rockets.
TEST_F(LauncherTest, FiringMakesNothingAfterTheLauncherIsCreated) {
    MissileLauncher& bullets = launcher();
    bullets.explosionRadius = 2;
    bullets.explosionDamage = 10;
    MissileLauncher& rockets = launcher(LaunchKind::Rocket);
    target(Vec3(0, 0, 15));
    step();
    // Counted after the first step, so that whatever the launchers make in advance is already
    // included.
    const size_t objects = world->objectCount();
    // 200 frames are 4 s, up to about 40 rounds from each launcher at 0.1 s apart, so objects must
    // be reused or the count would grow.
    for (int i = 0; i < 200; ++i) {
        bullets.shoot();
        rockets.shoot();
        step();
    }
    EXPECT_EQ(world->objectCount(), objects);
}

} // namespace
