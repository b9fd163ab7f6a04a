// The air battle's components: the score keeper, the death hooks DamageManager calls before a
// death (with the killer), the cockpit views handed to the flight camera, the squad wiring
// and the stunt ramps' cycle of effects; and the battle standing in for a level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/DamageManager.h"
#include "combat/Register.h"
#include "combat/air/AirBattle.h"
#include "combat/air/EnemyDead.h"
#include "combat/air/GameManager.h"
#include "combat/air/PlayerDead.h"
#include "combat/air/PlayerManager.h"
#include "combat/air/RampEffectsManager.h"
#include "combat/air/SquadMemberSetter.h"
#include "engine/core/EngineOptions.h"
#include "engine/kits/Register.h"
#include "engine/kits/flight/AircraftController.h"
#include "engine/kits/flight/FlightHud.h"
#include "engine/kits/flight/FlightViewCamera.h"
#include "engine/kits/flight/TargetIndicator.h"
#include "engine/kits/squad/SquadCaptain.h"
#include "engine/kits/squad/SquadFollower.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Register.h"
#include "engine/render/Camera.h"
#include "engine/render/Register.h"
#include "engine/ui/UiSlider.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

/// A death hook that notes what it was told and whether the object was still up.
class RecordingOnDead : public FlightOnDead {
public:
    // Grows in step with aliveThen, one entry per call, so the same index in both describes one
    // death and the size is the number of calls.
    std::vector<SceneObject*> killers;
    std::vector<bool> aliveThen;
    void OnDead(SceneObject* killer) override {
        killers.push_back(killer);
        // Has to be read inside the call: once the damage call returns, the death has already
        // switched the object off and the order could not be told.
        aliveThen.push_back(object().activeSelf());
    }
};

// A headless world with one Battle object that carries both the battle and the score keeper.
// Player, HUD and enemies are left to each test, which creates what it needs before its first
// step().
class AirBattleTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        registerKitsComponents();
        registerCombatComponents();
        registerPhysicsComponents();
        registerRenderComponents();
        EngineOptions options;
        options.headless = true;
        options.contentDir = FORMSHIFT_CONTENT_DIR;
        installPhysics(*world, options);
        SceneObject& b = world->createObject("Battle");
        battle = &b.addComponent<AirBattle>();
        manager = &b.addComponent<GameManager>();
    }
    // Comes without a DamageManager or a PlayerDead; the test of the player's own death adds those
    // two itself.
    SceneObject& player() {
        SceneObject& p = world->createObject("Player");
        p.setTag("Player");
        p.setPosition(Vec3(0, 100, 0));
        p.addComponent<AircraftController>();
        p.addComponent<TargetIndicator>();
        p.addComponent<PlayerManager>();
        return p;
    }
    FlightHud& hud() { return world->createObject("Hud").addComponent<FlightHud>(); }
    // Stands 200 units ahead of player() at the same height. The DamageManager is returned so that
    // a test can deal damage directly, without any round having to fly.
    DamageManager& enemy(const std::string& name, int hp, int score) {
        SceneObject& e = world->createObject(name);
        e.setTag("Enemy");
        e.setPosition(Vec3(0, 100, 200));
        auto& d = e.addComponent<DamageManager>();
        d.HP = hp;
        e.addComponent<EnemyDead>().ScoreAdd = score;
        return d;
    }
    AirBattle* battle = nullptr;
    GameManager* manager = nullptr;
};

// The sum is 0 + 100 + 0 + 250 = 350 while the kills reach 4, so a kill worth nothing still
// counts. The step() beforehand matters: the first frame sets both numbers to zero and would wipe
// points added earlier.
TEST_F(AirBattleTest, AddScoreCountsEveryKillEvenWorthNothing) {
    FlightHud& h = hud();
    step();
    for (int points : {0, 100, 0, 250}) manager->AddScore(points);
    EXPECT_EQ(manager->Score, 350);
    EXPECT_EQ(manager->Killed, 4);
    EXPECT_EQ(h.score, 350) << "the HUD shows the score";
    EXPECT_EQ(h.kills, 4);
}

// The values set before the step stand for leftovers. Any test that checks a score must therefore
// step once before the first kill.
TEST_F(AirBattleTest, TheFirstFrameStartsFromNothing) {
    manager->Score = 90;
    manager->Killed = 3;
    step();
    EXPECT_EQ(manager->Score, 0);
    EXPECT_EQ(manager->Killed, 0);
}

// A crash is written as killer 0 with playerHitFirst set: the last blow has no author, but an
// earlier one had.
struct KillerCase {
    const char* name;
    int killer; ///< 0 none, 1 an object without PlayerManager, 2 the player
    int score;
    bool playerHitFirst = false; ///< the player's round hit it before the last blow
};

class EnemyDeath : public AirBattleTest, public ::testing::WithParamInterface<KillerCase> {};

TEST_P(EnemyDeath, ScoresOnlyWhenThePlayerShotItDown) {
    const KillerCase& c = GetParam();
    SceneObject& me = player();
    SceneObject& other = world->createObject("SquadMate");
    DamageManager& e = enemy("Raider", 100, 150);
    step();
    SceneObject* killer = c.killer == 0 ? nullptr : c.killer == 1 ? &other : &me;
    // Takes 10 of the 100 points, so the raider lives on and the next blow of 100 is the deadly
    // one. With a null killer there, the 150 points can only come from this earlier hit being
    // remembered.
    if (c.playerHitFirst) e.hit(10, &me);
    e.hit(100, killer);
    EXPECT_EQ(manager->Score, c.score) << c.name;
    // Both scoring cases are worth 150, so a score above zero can stand for "one kill counted"
    // here.
    EXPECT_EQ(manager->Killed, c.score > 0 ? 1 : 0) << c.name;
    EXPECT_FALSE(e.object().activeSelf()) << c.name << ": the death still happens";
}

// The last argument turns each case's name into the test's name. GoogleTest takes only letters,
// digits and underscores there and wants no duplicates, so a new case needs a name of that form.
INSTANTIATE_TEST_SUITE_P(AirBattle, EnemyDeath,
                         ::testing::Values(KillerCase{"no_killer", 0, 0}, KillerCase{"not_the_player", 1, 0},
                                           KillerCase{"the_player", 2, 150},
                                           // hit by the player, then into a hill: the player's kill
                                           KillerCase{"crash_after_the_players_hit", 0, 150, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Of 50 points the first hit of 30 leaves 20, the second kills, and the third lands on a dead
// object and must not call the hook again.
TEST_F(AirBattleTest, DamageManagerCallsTheHookBeforeTheDeathWithTheKiller) {
    SceneObject& shooter = world->createObject("Shooter");
    SceneObject& t = world->createObject("Target");
    t.setTag("Enemy");
    auto& d = t.addComponent<DamageManager>();
    d.HP = 50;
    auto& hook = t.addComponent<RecordingOnDead>();
    step();
    d.ApplyDamage(30, &shooter);
    EXPECT_TRUE(hook.killers.empty()) << "no hook while it lives";
    d.ApplyDamage(30, &shooter);
    d.ApplyDamage(30, &shooter); // dead already: no second death
    ASSERT_EQ(hook.killers.size(), 1u);
    EXPECT_EQ(hook.killers[0], &shooter);
    EXPECT_TRUE(hook.aliveThen[0]);
    EXPECT_FALSE(t.activeSelf());
}

TEST_F(AirBattleTest, AnEnemyInASceneWithoutAScoreKeeperStillDies) {
    // Gone before the first step, so no frame runs with a score keeper. The fixture's manager
    // pointer must not be used after this.
    world->destroyNow(*manager);
    SceneObject& me = player();
    DamageManager& e = enemy("Raider", 10, 100);
    step();
    // Damage equal to the hit points is enough: reaching exactly zero is a death.
    e.ApplyDamage(10, &me);
    EXPECT_FALSE(e.object().activeSelf());
}

TEST_F(AirBattleTest, ThePlayersDeathShowsTheGameOverDisplay) {
    FlightHud& h = hud();
    SceneObject& me = player();
    auto& d = me.addComponent<DamageManager>();
    me.addComponent<PlayerDead>();
    SceneObject& bar = world->createObject("HealthBar");
    d.healthbar = Ref<UiSlider>(bar.addComponent<UiSlider>());
    d.healthbar->maxValue = 3000;
    step(); // the battle gives the player its hit points
    // playerHP is a static member, one value for the whole class, not a field of this player's
    // DamageManager.
    EXPECT_EQ(DamageManager::playerHP, battle->startHP);
    d.ApplyDamage(2999, nullptr);
    EXPECT_EQ(h.mode, 0);
    // The two hits add up to 3004. The test therefore relies on startHP lying between 3000 and
    // 3004: less and the first hit would kill, more and the second would not.
    d.ApplyDamage(5, nullptr);
    EXPECT_EQ(h.mode, 1);
    EXPECT_FALSE(me.activeSelf());
    simulate(2.5f); // the level's failure call comes 2 s later; the battle answers it
    EXPECT_TRUE(Log::contains("air battle lost"));
    EXPECT_EQ(h.mode, 1);
}

TEST_F(AirBattleTest, GameOverWithoutAHudDoesNothing) {
    step();
    // With no HUD in the world there is no display to look at, so the guard's failure count is
    // what shows that the call went through quietly.
    manager->GameOver();
    EXPECT_EQ(Guard::failures(), 0);
}

class CockpitViews : public AirBattleTest {
protected:
    FlightViewCamera& flightCamera() {
        SceneObject& c = world->createObject("FlightCamera");
        c.addComponent<Camera>();
        return c.addComponent<FlightViewCamera>();
    }
    // Hangs under the aircraft with a camera of its own. A test still has to list it in
    // cockpitCameras for the flight camera to get it.
    SceneObject& view(SceneObject& parent, const char* name) {
        SceneObject& v = world->createObject(name, &parent);
        v.addComponent<Camera>();
        return v;
    }
};

TEST_F(CockpitViews, AnIndicatorWithoutCockpitCamerasRegistersNothing) {
    FlightViewCamera& cam = flightCamera();
    SceneObject& me = player();
    step(2);
    EXPECT_TRUE(cam.cameras.empty());
    // Nothing in the test assigns these two references; PlayerManager has to find the components
    // on its own object.
    EXPECT_EQ(me.component<PlayerManager>()->PlayerControl.get(), me.component<AircraftController>());
    EXPECT_EQ(me.component<PlayerManager>()->Indicate.get(), me.component<TargetIndicator>());
}

TEST_F(CockpitViews, EverySetEntryIsRegisteredInOrder) {
    FlightViewCamera& cam = flightCamera();
    SceneObject& me = player();
    SceneObject& a = view(me, "Cockpit");
    SceneObject& b = view(me, "Nose");
    auto& ind = *me.component<TargetIndicator>();
    // The nose view comes first although it was created second, and the middle entry is empty. Two
    // cameras in the order b, a show that the list's order counts and that an empty entry is
    // skipped without leaving a gap.
    ind.cockpitCameras = {Ref<SceneObject>(b), Ref<SceneObject>(), Ref<SceneObject>(a)};
    step(2);
    ASSERT_EQ(cam.cameras.size(), 2u);
    EXPECT_EQ(cam.cameras[0].get(), &b);
    EXPECT_EQ(cam.cameras[1].get(), &a);
}

TEST_F(AirBattleTest, TheSetterGivesTheCaptainItsWing) {
    SceneObject& lead = world->createObject("Leader");
    lead.setActive(false); // made up first, created when it comes in
    lead.addComponent<AircraftController>();
    auto& captain = lead.addComponent<SquadCaptain>();
    std::vector<SquadFollower*> wing;
    for (const char* n : {"Wing1", "Wing2"}) {
        SceneObject& w = world->createObject(n);
        // The wings stay inactive to the end of the test, so the wiring must not depend on them
        // having come in.
        w.setActive(false);
        w.addComponent<AircraftController>();
        wing.push_back(&w.addComponent<SquadFollower>());
    }
    auto& setter = lead.addComponent<SquadMemberSetter>();
    setter.captain = Ref<SquadCaptain>(captain);
    for (auto* f : wing) setter.squadMembers.push_back(Ref<SquadFollower>(*f));
    // No step() follows, so the wiring has to happen within the activation itself. The setter's
    // captain and members must be filled in before this line.
    lead.setActive(true);
    ASSERT_EQ(captain.members.size(), 2u);
    EXPECT_EQ(captain.members[1].get(), wing[1]);
    EXPECT_EQ(wing[0]->captain.get(), &captain);
    // A follower's place in squadMembers is its slot number: the second wing has index 1 and gets
    // slotOffset(1).
    EXPECT_EQ(wing[1]->slot, captain.slotOffset(1));
}

// A fighter with three hidden effects under it, flown through one trigger after another. The index
// that passThrough() returns tells which effect is up.
class Ramps : public AirBattleTest {
protected:
    void SetUp() override {
        AirBattleTest::SetUp();
        SceneObject& me = world->createObject("Fighter");
        me.setPosition(Vec3(0, 50, 0));
        me.addComponent<BoxCollider>().size = Vec3(2);
        auto& body = me.addComponent<RigidBody>();
        // Keeps the fighter at height 50, where passThrough() puts each trigger.
        body.useGravity = false;
        ramps = &me.addComponent<RampEffectsManager>();
        for (int i = 0; i < 3; ++i) {
            SceneObject& p = world->createObject("Effect" + std::to_string(i), &me);
            p.setActive(false);
            effects.push_back(&p);
            ramps->power_particles.push_back(Ref<SceneObject>(p));
        }
        step();
    }
    /// Flies the fighter through a fresh trigger with this tag; the index of the effect shown.
    int passThrough(const char* tag) {
        SceneObject& r = world->createObject("Ramp");
        r.setTag(tag);
        r.setPosition(Vec3(0, 50, 0));
        auto& c = r.addComponent<BoxCollider>();
        // Centred on the fighter and larger than its box of 2, so the two overlap from the start
        // and nothing has to move.
        c.size = Vec3(6);
        c.isTrigger = true;
        step(2);
        // Removing the trigger ends the overlap, so the next call is a new entry and not a longer
        // stay in the same ramp.
        world->destroyNow(r);
        step();
        // -1 means no effect is up and 99 means more than one. With effects 0 and 2 both active,
        // shown becomes 0 and then 99, which matches no expected index.
        int shown = -1;
        for (size_t i = 0; i < effects.size(); ++i)
            if (effects[i]->activeSelf()) shown = shown < 0 ? int(i) : 99;
        return shown;
    }
    RampEffectsManager* ramps = nullptr;
    std::vector<SceneObject*> effects;
};

TEST_F(Ramps, SuccessiveRampsShowTheEffectsOneAtATimeInACycle) {
    std::vector<int> shown;
    for (int i = 0; i < 5; ++i) shown.push_back(passThrough("ramp"));
    // Also proves that the previous effect is hidden each time, since one left on would turn the
    // second entry into 99.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0, 1}));
}

// The restart is at the first effect, not at the remainder: 7 % 3 would give 1, but the expected
// effect is 0.
TEST_F(Ramps, ACountBeyondTheListStartsTheCycleAgain) {
    ramps->current = 7;
    EXPECT_EQ(passThrough("ramp"), 0);
    EXPECT_EQ(passThrough("ramp"), 1);
}

TEST_F(Ramps, OtherTagsAreIgnored) {
    EXPECT_EQ(passThrough("ramp"), 0);
    // Returns 0 because the effect of the real ramp is still up, not because it was shown again.
    // That current stays at 1 is the proof that the cycle did not advance.
    EXPECT_EQ(passThrough("Enemy"), 0);
    EXPECT_EQ(ramps->current, 1);
}

} // namespace
