// Sentries: who they see, in which order, how they turn, and their patrol.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/WeaponController.h"
#include "combat/enemywatch.h"
#include "combat/enemywatch1.h"
#include "combat/objstopass.h"
#include "combat/trafficwatch.h"
#include "engine/kits/launcher/MissileLauncher.h"
#include "engine/kits/path/PathFollower.h"
#include "tests/combat/CombatFixture.h"

using namespace engine;

namespace {

// Shared ground for the sentry tests: seven forms stand in for the level roster, and each test
// moves single forms into or out of range with place(). The sentry under test comes from
// sentry<T>(), which also fills in `path` and, when armed, `rifle`, so a test reads the sentry's
// reactions through those two pointers.
class SentryTest : public combattest::CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        for (int i = 0; i < 7; ++i) {
            // A form gets the same index in `forms` and in the roster, so place(3, ...) moves
            // roster entry 3. At 500 units a form is well beyond the 60 unit sight limit until a
            // test moves it.
            SceneObject& f = world->createObject("Form" + std::to_string(i));
            f.setPosition(Vec3(0, 0, 500)); // far away
            forms.push_back(&f);
            level->roster.push_back(Ref<SceneObject>(f));
        }
    }
    /// A path sentry; with `armed`, a rifle on a child that its controller collects.
    template <class T>
    T& sentry(bool armed = false) {
        // The order of creation matters: the controller collects its launchers when it is created,
        // so the rifle must already hang below the sentry by then. The watcher T comes last, when
        // the path and the controller it works with are present.
        SceneObject& s = world->createObject("Sentry");
        s.addComponent<objstopass>();
        path = &s.addComponent<PathFollower>();
        path->points = {Vec3(0, 0, 0), Vec3(0, 0, -30)};
        // With speed 0 the path does not carry the sentry away from the origin, so the positions
        // given to place() are also offsets from the sentry. Pausing can still be read through
        // paused().
        path->speed = 0;
        if (armed) {
            rifle = &world->createObject("Rifle", &s).addComponent<MissileLauncher>();
            rifle->magazine = 1000; // never reloads within the test
            rifle->fireInterval = 0.1f;
            rifle->ejectShells = false;
        }
        s.addComponent<WeaponController>();
        return s.addComponent<T>();
    }
    // `i` must lie in 0..6; the index is not checked.
    SceneObject& place(int i, Vec3 p) {
        forms[size_t(i)]->setPosition(p);
        return *forms[size_t(i)];
    }
    std::vector<SceneObject*> forms;
    // Set by sentry(), null before it; `rifle` stays null unless the sentry was armed.
    PathFollower* path = nullptr;
    MissileLauncher* rifle = nullptr;
};

struct SightCase {
    const char* name;
    float distance;
    bool seen;
};

class Sight : public SentryTest, public ::testing::WithParamInterface<SightCase> {};

TEST_P(Sight, AFormIsSeenOnlyNearerThan60Units) {
    auto& s = sentry<enemywatch>();
    // One frame with the forms still far away, so the change seen after the next step comes from
    // the move alone.
    step();
    place(0, Vec3(GetParam().distance, 0, 0));
    step();
    // The same flag is expected of both effects: sight pauses the patrol and schedules "Weapon" in
    // the same frame.
    EXPECT_EQ(path->paused(), GetParam().seen);
    EXPECT_EQ(s.isInvoking("Weapon"), GetParam().seen);
}

// 59.9 and 60 enclose the limit and show that it is exclusive. The case names become part of the
// test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Sight,
                         ::testing::Values(SightCase{"near", 20, true}, SightCase{"justInside", 59.9f, true},
                                           SightCase{"exactly60", 60, false}, SightCase{"far", 80, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SentryTest, TheLowerIndexWinsOverANearerFormAndInactiveFormsAreSkipped) {
    auto& s = sentry<enemywatch>();
    step();
    place(1, Vec3(-50, 0, 0));
    // Entry 1 is 50 units away and entry 3 about 10.4 (the root of 9 + 100). Both are in range, so
    // a choice by distance would pick entry 3 and fail the first check.
    place(3, Vec3(0, 3, 10));
    step();
    EXPECT_NEAR(s.transform().forward().x, -1.0f, 1e-4f) << "faces entry 1 though entry 3 is nearer";
    // Entry 1 stays in place, still in range, so only its inactive state can make the sentry pass
    // over it.
    forms[1]->setActive(false);
    step();
    EXPECT_NEAR(s.transform().forward().z, 1.0f, 1e-4f) << "then entry 3";
    // Entry 3 is 3 units up. A sentry that tilted toward it would have a forward y of about 3 /
    // 10.4 = 0.29 instead of 0.
    EXPECT_NEAR(s.transform().forward().y, 0.0f, 1e-4f) << "a level turn";
}

TEST_F(SentryTest, TheSecondVariantNeverWatchesEntryFiveAndTiltsTowardItsTarget) {
    auto& one = sentry<enemywatch1>();
    step();
    place(5, Vec3(0, 0, 10));
    step();
    EXPECT_FALSE(one.isInvoking("Weapon"));
    // Entry 5 is still nearer, at 10 units. Entry 4 lies 10 up and 10 ahead, so the unit direction
    // has y = 10 / 14.14 = 0.707, the root of 0.5; a level turn would give 0.
    place(4, Vec3(0, 10, 10));
    step();
    EXPECT_NEAR(one.transform().forward().y, std::sqrt(0.5f), 1e-3f);
}

TEST_F(SentryTest, ThePatrolResumesInTheFrameTheTargetLeaves) {
    sentry<enemywatch>();
    step();
    place(2, Vec3(30, 0, 0));
    step();
    EXPECT_TRUE(path->paused());
    // 70 is beyond the limit of 60, and a single step must be enough to release the path.
    place(2, Vec3(70, 0, 0));
    step();
    EXPECT_FALSE(path->paused());
}

TEST_F(SentryTest, ShotsGoOnForUpToOneSecondAfterTheTargetLeavesAndThenStop) {
    auto& s = sentry<enemywatch>(true);
    step();
    place(0, Vec3(0, 0, 30));
    // Shots can only fall in the last half second or so of this stretch.
    simulate(1.5f); // the first Weapon call runs 1 s after first sight
    const int inSight = rifle->ammo();
    EXPECT_LT(inSight, 1000) << "fires while the target is in sight";

    place(0, Vec3(0, 0, 90));
    // Less than the 1 s delay, so calls made in the last frames of sight are still pending
    // afterwards. At 0.1 s a round, 0.8 s allows about eight shots; the check asks for five to
    // leave room for frame timing.
    simulate(0.8f);
    const int lateShots = inSight - rifle->ammo();
    EXPECT_GE(lateShots, 5) << "the calls scheduled while it was in sight still fire";
    EXPECT_FALSE(path->paused()) << "but the patrol resumed at once";

    // 0.8 + 0.3 = 1.1 s since the target left, more than the 1 s a pending call can wait.
    simulate(0.3f); // past the last call scheduled in sight
    EXPECT_FALSE(s.isInvoking("Weapon"));
    const int settled = rifle->ammo();
    simulate(1.0f);
    EXPECT_EQ(rifle->ammo(), settled) << "no shot leaves once the last scheduled call has run";
}

// The parameter pairs a form's index with the height, in units, by which the turret must aim above
// that form.
class TurretHeight : public SentryTest, public ::testing::WithParamInterface<std::pair<int, float>> {};

TEST_P(TurretHeight, TheTurretAimsAboveEachFormByItsHeight) {
    const auto [index, height] = GetParam();
    SceneObject& car = world->createObject("Taxi");
    SceneObject& gun = world->createObject("Turret", &car);
    car.addComponent<WeaponController>();
    auto& watch = car.addComponent<trafficwatch>();
    watch.selectedgun = Ref<SceneObject>(gun);
    // This watcher is given its own target list; copying `forms` in order keeps the index in
    // place() equal to the index in that list.
    for (SceneObject* f : forms) watch.target.push_back(Ref<SceneObject>(*f));
    step();
    place(index, Vec3(0, 0, 20));
    step();
    const Vec3 f = gun.forward();
    // Rise over horizontal run is the slope of the aim. The form stands 20 units off at the
    // turret's level, so a height of 5 gives 0.25, 3 gives 0.15 and 0 gives a flat aim.
    EXPECT_NEAR(f.y / std::sqrt(f.x * f.x + f.z * f.z), height / 20.0f, 1e-4f);
    EXPECT_TRUE(watch.isInvoking("Weapon"));
}

// The height follows the index in the list, not the form itself, since the seven forms are built
// alike.
INSTANTIATE_TEST_SUITE_P(Cases, TurretHeight,
                         ::testing::Values(std::pair{0, 5.0f}, std::pair{1, 3.0f}, std::pair{2, 3.0f}, std::pair{3, 5.0f},
                                           std::pair{4, 0.0f}));

} // namespace
