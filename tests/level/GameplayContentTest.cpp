// The shipped "gameplay" scene: every field the level reads is filled for all 40 levels,
// every level's content holds enough coins to reach its goal, and a traffic car stops for
// the player's vehicle in front of it.
#ifdef FORMSHIFT_CONTENT_DIR
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/Systems.h"
#include "engine/anim/AnimationController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/kits/effects/AnimationEventEffects.h"
#include "engine/kits/launcher/MissileLauncher.h"
#include "engine/audio/Audio.h"
#include "engine/render/ParticleSystem.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/AssetCache.h"
#include "engine/core/Guard.h"
#include "engine/core/SettingsStore.h"
#include "engine/input/Input.h"
#include "engine/kits/path/PathFollower.h"
#include "engine/kits/vehicle/DrivePedal.h"
#include "engine/kits/tween/LoopRotation.h"
#include "engine/physics/Collider.h"
#include "combat/DamageManager.h"
#include "combat/WeaponController.h"
#include "combat/SpawnPointassigner.h"
#include "combat/Spawner.h"
#include "combat/enemycounter.h"
#include "combat/enemypaths.h"
#include "forms/vehicles/avoidtrafic.h"
#include "forms/vehicles/playhorn.h"
#include "level/FormGate.h"
#include "level/newpick.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "level/LevelRules.h"
#include "level/Story.h"
#include "level/TimeController.h"
#include "level/levelmanager.h"
#include "level/missions.h"
#include "level/neweffects.h"
#include "level/mygamemanager.h"
#include "tests/support/ShippedSceneFixture.h"
#include "menus/services/ProgressKeys.h"

using namespace engine;

namespace {

class GameplayContent : public testsupport::ShippedSceneFixture {
protected:
    void SetUp() override {
        ShippedSceneFixture::SetUp();
        progress::selectedlevel.set(1);
        ASSERT_NO_FATAL_FAILURE(loadShippedScene("gameplay"));
        level = world->findFirst<levelmanager>(true);
        ASSERT_NE(level, nullptr);
    }
    levelmanager* level = nullptr;
};

TEST_F(GameplayContent, LoadsWithoutAReportAndFillsTheRoster) {
    // The loader reports each bad value as "file: object path: what".
    for (const auto& line : Log::lines()) EXPECT_EQ(line.find(": object "), std::string::npos) << line;
    ASSERT_EQ(level->players.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(level->players[i]) << i;
        EXPECT_TRUE(level->controls[i]) << i;
        EXPECT_TRUE(level->cameras[i]) << i;
    }
    EXPECT_EQ(level->players[levelrules::Animal]->name(), "animal");
    EXPECT_EQ(level->Animals.size(), level->Animalfortrans.size());
    EXPECT_EQ(level->Animals.size(), level->animalavatars.size());
    EXPECT_EQ(level->Animals.size(), level->animalanims.size());
    for (auto& a : level->animalanims) EXPECT_TRUE(a);
    // Each season's place in both variants (what they hold: tests/level/PlacesTest.cpp).
    ASSERT_EQ(level->places.size(), 4);
    ASSERT_EQ(level->placeslight.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(level->places[i]) << i;
        EXPECT_TRUE(level->placeslight[i]) << i;
    }
    for (auto* o : {&level->minimap, &level->windance, &level->story, &level->enemycoins})
        EXPECT_TRUE(*o);
    // The re-skinnable forms: a body material and skins for each.
    for (auto* m : {&level->robobodymat, &level->carbodymat, &level->wingmat, &level->toymat, &level->tankmat})
        EXPECT_TRUE(*m);
    for (auto* skins : {&level->roboskins, &level->carskins, &level->wingskins, &level->toyskins, &level->tankskins}) {
        EXPECT_GE(skins->size(), 2);
        for (auto& t : *skins) EXPECT_TRUE(t);
    }
    auto* flow = level->object().component<mygamemanager>();
    ASSERT_NE(flow, nullptr);
    EXPECT_TRUE(flow->buttonSound);
    for (auto* p : {&flow->mapcanvas, &flow->successpanel, &flow->failpanel, &flow->pausedpanel, &flow->missionpanel,
                    &flow->gameplaycontrols, &flow->timeuppanel, &flow->loading})
        EXPECT_TRUE(*p);
    auto* intro = level->story->componentInChildren<Story>(true);
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->flyObject && intro->storyCamera && intro->skipPanel && intro->players);
}

TEST_F(GameplayContent, EveryLevelHasItsTablesAMissionAndCoinsEnoughToWin) {
    auto* brief = level->object().component<missions>();
    auto* clock = world->findFirst<TimeController>(true);
    ASSERT_NE(brief, nullptr);
    ASSERT_NE(clock, nullptr);
    for (int l = 1; l <= levelrules::kLevelCount; ++l) {
        SCOPED_TRACE("level " + std::to_string(l));
        EXPECT_GT(clock->timeToCompleteLevels[l - 1], 0);
        // Won by coins or by targets: one of the two goals, never both.
        EXPECT_NE(level->targets[l - 1] > 0, level->targetcoins[l - 1] > 0);
        EXPECT_FALSE(brief->bottomstatements[l - 1].empty());
        ASSERT_TRUE(brief->bottomstatementsaudio[l - 1]);
        EXPECT_GT(brief->bottomstatementsaudio[l - 1]->length(), 1.0f);
        EXPECT_TRUE(level->playerpos[l - 1]);

        ASSERT_TRUE(level->levels[l - 1]);
        SceneObject& content = world->instantiate(*level->levels[l - 1]);
        EXPECT_FALSE(content.activeSelf());
        // Coins, health packs and animal tokens are trigger volumes the forms' receivers take
        // (the opponents' colliders are solid).
        std::vector<Collider*> zones;
        content.componentsInChildren(zones, true);
        int value = 0, health = 0, tokens = 0;
        for (auto* z : zones) {
            const bool pickup = z->object().compareTag("coin") || z->object().compareTag("health") ||
                                z->object().compareTag("monster");
            if (pickup) EXPECT_TRUE(z->isTrigger) << z->object().name();
            value += z->object().compareTag("coin") ? newpick::kCoinValue : 0;
            health += z->object().compareTag("health");
            tokens += z->object().compareTag("monster");
        }
        EXPECT_GE(value, level->targetcoins[l - 1]);
        EXPECT_GE(health, 1);
        EXPECT_GE(tokens, 1);
        world->destroyNow(content);
    }
}

// Each level brings its opponents in, in the order its counter lists them: the first of
// each list is out at the start, the rest wait. Later levels list more and tougher enemies;
// every patrol walks a route of the level's enemypaths; every spawner has its template and
// the point it serves.
TEST_F(GameplayContent, EveryLevelListsMoreAndTougherOpponentsInTheOrderTheyComeIn) {
    int lastHP = 0, seasonHP = 0, firstHP = 0, spawners = 0;
    for (int l = 1; l <= levelrules::kLevelCount; ++l) {
        SCOPED_TRACE("level " + std::to_string(l));
        SceneObject& content = world->instantiate(*level->levels[l - 1]);
        auto* list = content.componentInChildren<enemycounter>(true);
        ASSERT_NE(list, nullptr);
        auto* routes = list->object().component<enemypaths>();
        ASSERT_NE(routes, nullptr);
        // A patrol walks a route of enemypaths; a sentry (no route) stands guard.
        auto walksARoute = [&](SceneObject& o) {
            auto* walk = o.component<PathFollower>();
            ASSERT_NE(walk, nullptr) << o.name();
            if (!walk->path) return;
            EXPECT_GE(walk->path->children().size(), 2u);
            bool listed = false;
            for (auto& r : routes->pathz) listed |= r.get() == walk->path.get();
            EXPECT_TRUE(listed) << o.name() << " walks a route enemypaths does not hold";
        };
        int hp = 0;
        for (int i = 0; i < list->enemies.size(); ++i) {
            ASSERT_TRUE(list->enemies[i]) << i;
            SceneObject& e = *list->enemies[i];
            EXPECT_EQ(e.activeSelf(), i == list->counter) << e.name();
            EXPECT_TRUE(e.compareTag("Enemy")) << e.name();
            auto* dm = e.component<DamageManager>();
            ASSERT_NE(dm, nullptr) << e.name();
            hp += dm->HP;
            walksARoute(e);
        }
        for (int k = 0; k < list->extras.size(); ++k) {
            ASSERT_TRUE(list->extras[k]) << k;
            EXPECT_EQ(list->extras[k]->activeSelf(), k == list->extracounter);
            EXPECT_TRUE(list->extras[k]->compareTag("Extra"));
            walksARoute(*list->extras[k]);
        }
        // The curve: a season's exam (its last level) is tougher than its first, and every
        // season holds more opponents' hit points than the season before.
        if (l % 10 == 1) firstHP = hp;
        if (l % 10 == 0) EXPECT_GT(hp, firstHP) << "the season's exam is no tougher than its first level";
        seasonHP += hp;
        if (l % 10 == 0) {
            EXPECT_GT(seasonHP, lastHP) << "season " << l / 10 << " is no tougher than the one before";
            lastHP = seasonHP;
            seasonHP = 0;
        }

        std::vector<Spawner*> found;
        content.componentsInChildren(found, true);
        for (Spawner* s : found) {
            EXPECT_TRUE(s->Objectman) << s->object().name();
            auto* point = s->object().component<SpawnPointassigner>();
            ASSERT_NE(point, nullptr) << s->object().name();
            EXPECT_TRUE(point->spawnpoint) << s->object().name();
            ++spawners;
        }
        world->destroyNow(content);
    }
    EXPECT_GT(spawners, 0);
}

// The intro can be skipped from its first second: a tap anywhere, Escape or the pad's start
// end it at once, and the timed start at 43 s then does nothing.
struct SkipCase {
    const char* label;
    const char* key; ///< nullptr: a tap in the middle of the screen
};

class GameplayIntroSkip : public GameplayContent, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(GameplayIntroSkip, EndsTheIntroFromTheFirstSecond) {
    const SkipCase& c = GetParam();
    simulate(1.0f);
    ASSERT_TRUE(level->story->activeInScene());
    Log::clear();
    if (c.key) {
        Input::setKeyOverride(c.key, true);
        step();
        Input::setKeyOverride(c.key, false);
    } else {
        Input::setScreenSize(1280, 720);
        Input::injectTouch(1, Vec2(640, 360), TouchPhase::Began);
        step();
        Input::injectTouch(1, Vec2(640, 360), TouchPhase::Ended);
        step();
    }
    EXPECT_FALSE(level->story->activeInScene());
    EXPECT_TRUE(level->object().component<mygamemanager>()->missionpanel->activeSelf());
    ASSERT_TRUE(level->currentplayer);
    EXPECT_TRUE(level->currentplayer->activeInScene());
    simulate(45.0f);
    int starts = 0;
    for (const auto& line : Log::lines()) starts += line.find("currentplayer :") != std::string::npos ? 1 : 0;
    EXPECT_EQ(starts, 1) << "the start runs once";
}

INSTANTIATE_TEST_SUITE_P(Controls, GameplayIntroSkip,
                         ::testing::Values(SkipCase{"escape", "Escape"}, SkipCase{"pad_start", "Joystick Start"},
                                           SkipCase{"tap", nullptr}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(GameplayContent, TheVictoryDanceTurnsTheRobotAboutItsUprightAxis) {
    SceneObject* dancer = level->windance->find("Dancer");
    ASSERT_NE(dancer, nullptr);
    auto* spin = dancer->component<LoopRotation>();
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->degreesPerSecond.x, 0.0f) << "no cartwheel";
    EXPECT_EQ(spin->degreesPerSecond.z, 0.0f);
    EXPECT_NE(spin->degreesPerSecond.y, 0.0f);
}

/// A form's control panel as the player meets it (the gameplay controls shown with it), on
/// a phone-shaped screen.
class GameplayPanelLayout : public GameplayContent, public ::testing::WithParamInterface<const char*> {};

TEST_P(GameplayPanelLayout, NoTwoButtonsOfAFormsPanelOverlap) {
    const std::string shown = std::string("/GameCanvas/") + GetParam();
    step(2);
    for (auto& panel : world->findPath("/GameCanvas")->children())
        panel->setActive(panel->name() == "GameplayControls" || "/GameCanvas/" + panel->name() == shown);
    ASSERT_TRUE(world->findPath(shown.c_str())->activeInScene());
    step();
    auto path = [](SceneObject& o) {
        std::string p;
        for (SceneObject* s = &o; s; s = s->parent()) p = "/" + s->name() + p;
        return p;
    };
    // What a tap lands on: the buttons and pedals of the level's canvas (the intro has its
    // own), each with its own rectangle.
    const Vec2 screen = Canvas::screenSize();
    Canvas::setScreenSize(Vec2(960, 540));
    std::vector<UiDrawItem> taps;
    for (const UiDrawItem& item : UiSystem::drawList(*world)) {
        SceneObject& o = item.graphic->object();
        if (item.graphic->raycastTarget && (o.component<UiButton>() || o.component<DrivePedal>()) &&
            path(o).starts_with("/GameCanvas/"))
            taps.push_back(item);
    }
    Canvas::setScreenSize(screen);
    ASSERT_GE(taps.size(), 3u);
    for (size_t a = 0; a < taps.size(); ++a)
        for (size_t b = a + 1; b < taps.size(); ++b) {
            const ScreenRect& r = taps[a].rect;
            const ScreenRect& q = taps[b].rect;
            const float w = std::min(r.max.x, q.max.x) - std::max(r.min.x, q.min.x);
            const float h = std::min(r.max.y, q.max.y) - std::max(r.min.y, q.min.y);
            EXPECT_FALSE(w > 0.5f && h > 0.5f) << path(taps[a].graphic->object()) << " overlaps "
                                               << path(taps[b].graphic->object()) << " by " << w << " x " << h << " px";
        }
}
INSTANTIATE_TEST_SUITE_P(Forms, GameplayPanelLayout,
                         ::testing::Values("RobotControls", "AnimalControls", "CarControls", "FlyingcarControls",
                                           "ToyControls", "TankControls", "RickshawControls"));

TEST_F(GameplayContent, ATrafficCarHonksAndWaitsForTheVehicleAheadThenDrivesOn) {
    simulate(0.5f);
    SceneObject* car = world->findPath("/Traffic/Car00");
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(car->activeInScene());
    for (const char* part : {"Horn", "StopZone", "Model/WheelFL"}) ASSERT_NE(car->find(part), nullptr) << part;
    auto& path = car->getComponent<PathFollower>().deref();
    auto& horn = car->find("Horn")->getComponent<playhorn>().deref();
    auto& stop = car->find("StopZone")->getComponent<avoidtrafic>().deref();
    SceneObject& wheel = *car->find("Model/WheelFL");
    EXPECT_TRUE(stop.walk);
    const Quat turning = wheel.localRotation();
    simulate(0.1f);
    EXPECT_LT(std::abs(glm::dot(wheel.localRotation(), turning)), 0.9999f) << "its tyres turn while it drives";

    // The tank pulls up 6 m ahead of the car's centre, inside its stop zone.
    SceneObject* tank = world->findPath("/Forms/tank");
    ASSERT_NE(tank, nullptr);
    tank->setPosition(car->position() + car->forward() * 6.0f + Vec3(0, 0.3f, 0));
    tank->setRotation(car->rotation());
    tank->setActive(true);
    simulate(0.2f);
    EXPECT_EQ(horn.honks(), 1);
    EXPECT_TRUE(path.paused());
    EXPECT_FALSE(stop.walk);
    const Vec3 held = car->position();
    const Quat still = wheel.localRotation();
    simulate(1.5f);
    EXPECT_LT(glm::distance(car->position(), held), 0.01f) << "it waits while the player stays";
    EXPECT_GT(std::abs(glm::dot(wheel.localRotation(), still)), 0.9999f) << "with its tyres still";
    EXPECT_EQ(horn.honks(), 1) << "a stay honks again only after a leave";

    // The tank drives off: the car moves on a second later.
    tank->setPosition(car->position() + Vec3(0, 0, 40));
    simulate(0.5f);
    EXPECT_TRUE(path.paused());
    EXPECT_TRUE(stop.walk);
    simulate(0.7f);
    EXPECT_FALSE(path.paused());
    simulate(0.5f);
    EXPECT_GT(glm::distance(car->position(), held), 2.0f);
}

// The robot, the animal and the toy forms walk on their models' own clips: the form's controller goes
// to "run" while the locomotion's "Forward" is up and back to "idle" when it drops, and its
// avatar carries the clip onto the model below the form (a leg swings).
struct WalkCase {
    int slot;
    const char* leg; ///< below the form
};

class GameplayFormWalk : public GameplayContent, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(GameplayFormWalk, RunsOnItsModelWhileItMoves) {
    const WalkCase& c = GetParam();
    SceneObject& form = *level->players[c.slot];
    form.setActive(true);
    for (auto& child : form.children()) child->setActive(true);
    auto* anim = form.component<AnimationController>();
    ASSERT_NE(anim, nullptr);
    SceneObject* leg = form.find(c.leg);
    ASSERT_NE(leg, nullptr) << c.leg;
    anim->advance(0.05f);
    EXPECT_TRUE(anim->isInState(0, "idle"));
    const Quat rest = leg->localRotation();
    anim->setFloat("Forward", 1.0f);
    anim->advance(0.05f);
    anim->advance(0.05f);
    EXPECT_TRUE(anim->isInState(0, "run"));
    EXPECT_LT(std::abs(glm::dot(leg->localRotation(), rest)), 0.999f) << "the leg swings";
    anim->setFloat("Forward", 0.0f);
    anim->advance(0.05f);
    EXPECT_TRUE(anim->isInState(0, "idle"));
}

INSTANTIATE_TEST_SUITE_P(Forms, GameplayFormWalk,
                         ::testing::Values(WalkCase{levelrules::Robot, "Model/Armature/Hips/Thigh.L"},
                                           WalkCase{levelrules::Animal, "Dog/Armature/Hips/Leg.FL"},
                                           WalkCase{levelrules::Toy, "Model/Armature/Hips/Thigh.L"}),
                         [](const ::testing::TestParamInfo<WalkCase>& info) {
                             return std::string(info.param.slot == levelrules::Robot    ? "Robot"
                                                : info.param.slot == levelrules::Animal ? "Animal"
                                                                                       : "Toy");
                         });

// The robot form's moves are its model's clips: each fire button's state plays the clip whose
// event fires that launcher, the smash's state ("attack") plays the clip whose event throws
// the shock ring, and each goes back to "idle" at its end.
struct MoveCase {
    const char* component;
    const char* operation;
    const char* state;
    int launcher; ///< the one that fires, or -1 for the smash
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.operation; }

class GameplayRobotMoves : public GameplayContent, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(GameplayRobotMoves, PlayTheModelsClipAndActOnItsEvent) {
    const MoveCase& c = GetParam();
    step(2); // the level hides every form as it starts
    SceneObject& robot = *level->players[levelrules::Robot];
    robot.setActive(true);
    step(1);
    ASSERT_TRUE(robot.activeInScene());
    auto* anim = robot.component<AnimationController>();
    auto* weapon = robot.component<WeaponController>();
    auto* smash = robot.component<neweffects>();
    ASSERT_TRUE(anim && weapon && smash);
    ASSERT_TRUE(smash->effect1);
    MissileLauncher* launcher = c.launcher >= 0 ? weapon->WeaponLists[c.launcher].get() : nullptr;
    const int ammo = launcher ? launcher->ammo() : 0;
    GameComponent* target = robot.componentByClass(c.component);
    ASSERT_NE(target, nullptr) << c.component;
    callOperation(*target, c.operation);
    EXPECT_TRUE(anim->isInState(0, c.state));
    simulate(0.2f);
    if (launcher) EXPECT_EQ(launcher->ammo(), ammo) << "not before the clip's event";
    else EXPECT_FALSE(smash->effect1->activeSelf()) << "not before the fists land";
    simulate(0.35f);
    if (launcher) EXPECT_EQ(launcher->ammo(), ammo - 1) << "fired on the clip's event";
    else EXPECT_TRUE(smash->effect1->activeSelf()) << "the ring as the fists land";
    simulate(0.5f);
    EXPECT_TRUE(anim->isInState(0, "idle")) << "back at the clip's end";
}

INSTANTIATE_TEST_SUITE_P(Robot, GameplayRobotMoves,
                         ::testing::Values(MoveCase{"WeaponController", "WeaponStart", "shoot", 0},
                                           MoveCase{"WeaponController", "Weapon2Start", "shoot1", 1},
                                           MoveCase{"neweffects", "Smash", "attack", -1}));

// A walking form does not fall: coming out of a vehicle it stands on the ground under it,
// wherever its rise would have put it (the car's way back puts it 1.8 m below the car, the
// rickshaw's 2 m above it).
struct OutCase {
    int vehicle;
    const char* operation;
    float delay; ///< s until the robot shows
};

void PrintTo(const OutCase& c, std::ostream* os) { *os << c.operation; }

class GameplayWayOut : public GameplayContent, public ::testing::WithParamInterface<OutCase> {};

TEST_P(GameplayWayOut, TheRobotStandsOnTheGroundUnderTheVehicle) {
    const OutCase& c = GetParam();
    step(2); // the level hides every form as it starts
    SceneObject& vehicle = *level->players[c.vehicle];
    vehicle.setPosition(Vec3(40, 0.5f, 40));
    vehicle.setActive(true);
    level->controls[c.vehicle]->setActive(true);
    step(1);
    callOperation(*level, c.operation);
    simulate(c.delay + 0.3f);
    SceneObject& robot = *level->players[levelrules::Robot];
    ASSERT_TRUE(robot.activeInScene());
    EXPECT_NEAR(robot.position().y, 0.0f, 0.05f) << "on the ground, neither sunk nor hanging";
    EXPECT_NEAR(robot.position().x, 40.0f, 0.05f);
    EXPECT_NEAR(robot.position().z, 40.0f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, GameplayWayOut,
                         ::testing::Values(OutCase{levelrules::Car, "CartoRobot", 4.0f},
                                           OutCase{levelrules::Rickshaw, "Rikshaw_to_Robot", 1.5f},
                                           OutCase{levelrules::Tank, "TanktoRobot", 5.0f}));

// Every walker's run clip calls Footstep as each foot lands; its AnimationEventEffects
// answers with a quiet spatial step from the effects set (never the old loud clips) and a puff
// of dust at that foot, on the ground.
struct StepCase {
    const char* templatePath; ///< an opponent, or nullptr for the form in `slot`
    int slot;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << (c.templatePath ? c.templatePath : "form ") << c.slot; }

class GameplayFootsteps : public GameplayContent, public ::testing::WithParamInterface<StepCase> {};

TEST_P(GameplayFootsteps, SoundAndPuffDustAsEachFootLands) {
    const StepCase& c = GetParam();
    SceneObject* walker = nullptr;
    if (c.templatePath) {
        std::string error;
        auto tmpl = AssetCache::load<TemplateAsset>(c.templatePath, error);
        ASSERT_TRUE(tmpl) << error;
        walker = &world->instantiate(*tmpl, Vec3(40, 0, 40), Quat(1, 0, 0, 0));
    } else {
        step(2); // the level hides every form as it starts
        walker = level->players[c.slot].get();
        walker->setPosition(Vec3(40, 0, 40));
    }
    walker->setActive(true);
    auto* fx = walker->component<AnimationEventEffects>();
    ASSERT_NE(fx, nullptr) << "something answers the Footstep events";
    ASSERT_FALSE(fx->footstepSounds.empty());
    for (const auto& clip : fx->footstepSounds) {
        ASSERT_TRUE(clip);
        EXPECT_NE(clip->file().generic_string().find("/audio/sfx/"), std::string::npos) << clip->file();
    }
    EXPECT_LE(fx->footstepVolume, 0.35f) << "a step is quiet beside the fight";
    ASSERT_TRUE(fx->footstepDust);
    SceneObject* shin = walker->find(fx->leftPart);
    ASSERT_NE(shin, nullptr) << "the left foot's part: " << fx->leftPart;
    ASSERT_NE(walker->find(fx->rightPart), nullptr) << fx->rightPart;
    auto* anim = walker->component<AnimationController>();
    ASSERT_NE(anim, nullptr);
    anim->setFloat("Forward", 1.0f); // the forms run while they move; the opponents always do
    step(2);
    anim->play("run", -1, 0.0f);
    fx->footstepDust->clear();
    const int voices = Audio::activeVoices();
    simulate(0.1f); // the left foot lands as the stride begins
    EXPECT_GT(Audio::activeVoices(), voices) << "a step sounds";
    const auto& puffs = fx->footstepDust->particles();
    ASSERT_FALSE(puffs.empty()) << "dust at the foot";
    const Vec3 at = fx->footstepDust->worldPosition(puffs[0]);
    EXPECT_LT(at.y, 0.45f) << "on the ground, not at the hips";
    const Vec3 knee = shin->position();
    EXPECT_LT(glm::length(Vec2(at.x - knee.x, at.z - knee.z)), 0.8f) << "below the left knee (the leg has swung on)";
    EXPECT_GT(glm::length(Vec2(at.x - 40.0f, at.z - 40.0f)), 0.08f) << "at the foot, not the walker's middle";
}

INSTANTIATE_TEST_SUITE_P(Walkers, GameplayFootsteps,
                         ::testing::Values(StepCase{"templates/combat/soldier.json", 0},
                                           StepCase{"templates/combat/combatrobot.json", 0},
                                           StepCase{"templates/combat/heavywalker.json", 0},
                                           StepCase{nullptr, levelrules::Robot}, StepCase{nullptr, levelrules::Toy}));

// A fight of many loud effects takes every ordinary voice; the player's own weapons and the
// level's clicks still sound.
TEST_F(GameplayContent, AFullMixKeepsThePlayersWeaponsAndClicks) {
    auto& mixer = AudioMixer::get();
    step();
    const auto roar = AudioClip::silence(2.0f);
    std::vector<VoiceId> fight;
    VoiceSettings loud;
    loud.loop = true;
    loud.priority = 100; // outranks anything the content sets
    for (int i = 0; i < mixer.maxVoices() + 8; ++i) fight.push_back(mixer.start(roar, loud));
    step();
    ASSERT_FALSE(mixer.audible(fight.back())) << "the mix is full";

    int weapons = 0;
    for (auto& form : level->players) {
        form->setActive(true);
        std::vector<MissileLauncher*> launchers;
        form->componentsInChildren<MissileLauncher>(launchers, true);
        for (MissileLauncher* l : launchers) {
            l->object().setActive(true);
            step();
            const VoiceId shot = l->requireComponent<AudioPlayer>().playOneShot(l->fireSound);
            step();
            EXPECT_TRUE(mixer.audible(shot)) << l->object().path();
            ++weapons;
        }
    }
    EXPECT_GE(weapons, 5);
    const auto& click = world->findFirst<mygamemanager>(true)->buttonSound;
    const VoiceId clickVoice = level->requireComponent<AudioPlayer>().playOneShot(click);
    step();
    EXPECT_TRUE(mixer.audible(clickVoice));
    for (VoiceId v : fight) mixer.stop(v);
}

// Every level's content carries its own power-up rotation (at least two, each a pickup the
// receivers take, waiting hidden) and the places that only one form gets past, each with a
// blocker of solid colliders and the trigger volume that opens it.
TEST_F(GameplayContent, EveryLevelBringsItsRotationAndAPlaceForEachForm) {
    std::set<std::string> seasonPasses;
    for (int l = 1; l <= levelrules::kLevelCount; ++l) {
        SCOPED_TRACE("level " + std::to_string(l));
        SceneObject& content = world->instantiate(*level->levels[l - 1]);
        SceneObject* rotation = content.find("Powerups");
        ASSERT_NE(rotation, nullptr);
        EXPECT_GE(rotation->childCount(), 2);
        for (const auto& p : rotation->children()) {
            EXPECT_FALSE(p->activeSelf()) << p->name();
            EXPECT_TRUE(p->compareTag("coin") || p->compareTag("health") || p->compareTag("monster")) << p->name();
        }
        level->adoptPowerups(content);
        EXPECT_EQ(level->pickups.size(), rotation->childCount());
        EXPECT_EQ(level->currentpickup.get(), &rotation->child(0));

        std::vector<FormGate*> gates;
        content.componentsInChildren(gates, true);
        std::set<std::string> passes;
        for (FormGate* g : gates) {
            for (const auto& f : g->forms) passes.insert(f);
            ASSERT_TRUE(g->blocker) << g->object().name();
            std::vector<Collider*> solid;
            g->blocker->componentsInChildren(solid, true);
            ASSERT_FALSE(solid.empty()) << g->object().name();
            for (Collider* c : solid) EXPECT_FALSE(c->isTrigger) << g->object().name();
            auto* zone = g->object().component<Collider>();
            ASSERT_NE(zone, nullptr);
            EXPECT_TRUE(zone->isTrigger) << g->object().name();
            EXPECT_FALSE(g->hinttext.empty());
        }
        EXPECT_FALSE(passes.empty()) << "every level has a place only one form gets past";
        seasonPasses.insert(passes.begin(), passes.end());
        world->destroyNow(content);
        // The robot walks everywhere; in every season each other form has somewhere only it goes.
        if (l % 10 == 0) {
            EXPECT_EQ(seasonPasses, (std::set<std::string>{"animal", "car", "flyingcar", "toy", "tank", "rickshaw"}))
                << "season " << l / 10;
            seasonPasses.clear();
        }
    }
}

struct GateCase {
    const char* kind;                 ///< the place's kind, as its object's name begins ("Vent")
    std::vector<int> through;         ///< roster slots let through
    bool smash;                       ///< opened for good
};

class GameplayGates : public GameplayContent, public ::testing::WithParamInterface<GateCase> {};

TEST_P(GameplayGates, RefusesEveryWrongFormWithAHintAndLetsTheRightOneThrough) {
    // The first level that places one of this kind.
    SceneObject* place = nullptr;
    SceneObject* content = nullptr;
    for (size_t l = 0; l < level->levels.size() && !place; ++l) {
        content = &world->instantiate(*level->levels[l]);
        if (SceneObject* places = content->find("Challenges"))
            for (const auto& p : places->children())
                if (p->name().rfind(GetParam().kind, 0) == 0) {
                    place = p.get();
                    break;
                }
        if (!place) world->destroyNow(*content);
    }
    ASSERT_NE(place, nullptr) << "no level places a " << GetParam().kind;
    auto& gate = place->getComponent<FormGate>().deref();
    gate.onFirstFrame(); // finds the gameplay controls' hint line
    ASSERT_TRUE(gate.hint);
    auto collider = [&](int slot) -> Collider& {
        Collider* c = level->players[slot]->componentInChildren<Collider>(true);
        EXPECT_NE(c, nullptr) << slot;
        return *c;
    };
    const auto& through = GetParam().through;
    auto lets = [&](int slot) { return std::find(through.begin(), through.end(), slot) != through.end(); };
    // The wrong forms first: each finds the way shut and is told which form passes.
    for (int slot = 0; slot < 7; ++slot) {
        if (lets(slot)) continue;
        SCOPED_TRACE(level->players[slot]->name());
        gate.hint->object().setActive(false);
        gate.onZoneEntered(collider(slot));
        EXPECT_FALSE(gate.isOpen());
        EXPECT_TRUE(gate.blocker->activeSelf());
        EXPECT_TRUE(gate.hint->object().activeSelf());
        EXPECT_EQ(gate.hint->text, gate.hinttext);
        gate.onZoneLeft(collider(slot));
        EXPECT_FALSE(gate.isOpen());
    }
    simulate(FormGate::kHintSeconds + 0.1f);
    EXPECT_FALSE(gate.hint->object().activeSelf()) << "the hint goes after 3 s";
    for (int slot : through) {
        SCOPED_TRACE(level->players[slot]->name());
        gate.onZoneEntered(collider(slot));
        EXPECT_TRUE(gate.isOpen());
        EXPECT_FALSE(gate.hint->object().activeSelf());
        gate.onZoneLeft(collider(slot));
        EXPECT_EQ(gate.isOpen(), GetParam().smash) << "a gate shuts behind the form it let through";
    }
    gate.onZoneEntered(collider(through[0]));
    // The right form turns into the robot inside: a barricade once smashed stays down, any
    // other place shuts on the robot.
    gate.onZoneEntered(collider(levelrules::Robot));
    EXPECT_EQ(gate.isOpen(), GetParam().smash);
    world->destroyNow(*content);
}

INSTANTIATE_TEST_SUITE_P(
    Places, GameplayGates,
    ::testing::Values(GateCase{"Barricade", {levelrules::Tank}, true},
                      GateCase{"River", {levelrules::FlyingCar}, false},
                      GateCase{"Vent", {levelrules::Toy}, false},
                      GateCase{"Alley", {levelrules::Animal}, false},
                      GateCase{"Road", {levelrules::Car, levelrules::Rickshaw}, false}),
    [](const auto& info) { return std::string(info.param.kind); });

} // namespace
#endif
