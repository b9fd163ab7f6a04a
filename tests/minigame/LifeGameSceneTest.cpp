// The shipped "LifeGame" scene holds everything the race's code reaches for: every named
// sound with a clip that decodes, the HUD's objects, the runner's parts, the doll, a crowd
// with some female contestants, and the finish tagged "win" with a solid collider.
#include <set>

#include "engine/content/Register.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/AssetCache.h"
#include "engine/core/GameTime.h"
#include "engine/render/Register.h"
#include "minigame/camfollow.h"
#include "tests/minigame/RaceFixture.h"

using namespace engine;

namespace {

class LifeGameSceneTest : public minigametest::RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        AssetCache::clear();
        AssetCache::setContentRoot(FORMSHIFT_CONTENT_DIR);
        SceneLoader::reset();
        registerContentComponents();
        registerRenderComponents();
        EngineOptions options;
        options.headless = true;
        options.contentDir = FORMSHIFT_CONTENT_DIR;
        installContent(*world, options);
        installPhysics(*world, options); // the named layers
        std::string error;
        ASSERT_TRUE(SceneLoader::loadFileNow(*world, "scenes/LifeGame.json", error)) << error;
        step();
    }
    void TearDown() override {
        SceneLoader::reset();
        AssetCache::clear();
        RaceFixture::TearDown();
    }
};

TEST_F(LifeGameSceneTest, LoadsWithoutAComplaint) {
    for (const auto& line : Log::lines()) ADD_FAILURE() << line;
}

TEST_F(LifeGameSceneTest, EveryNamedSoundIsRegisteredWithItsClip) {
    ASSERT_TRUE(SoundManager::instance);
    for (const auto& name : minigametest::kRaceSounds) {
        Sounds* s = SoundManager::instance->find(name);
        ASSERT_NE(s, nullptr) << name;
        ASSERT_TRUE(s->clip) << name;
        EXPECT_GT(s->clip->length(), 0.0f) << name;
        EXPECT_TRUE(s->audio) << name;
    }
}

TEST_F(LifeGameSceneTest, TheRacePartsAreWired) {
    auto* hud = world->findFirst<UiManager>();
    ASSERT_NE(hud, nullptr);
    for (auto* o : {&hud->red, &hud->green, &hud->startpanel, &hud->gameplaypanel, &hud->losepanel, &hud->winpanel,
                    &hud->wineffet, &hud->bloodeefect})
        EXPECT_TRUE(*o);
    EXPECT_TRUE(hud->timershow);
    EXPECT_TRUE(hud->startpanel->activeSelf());
    for (auto* o : {&hud->gameplaypanel, &hud->losepanel, &hud->winpanel, &hud->wineffet, &hud->bloodeefect})
        EXPECT_FALSE((*o)->activeSelf()) << (*o)->name();

    auto* pc = world->findFirst<PlayerController1>();
    ASSERT_NE(pc, nullptr);
    EXPECT_TRUE(pc->thisRigidbody);
    EXPECT_TRUE(pc->joystick);
    EXPECT_NE(pc->object().component<BoxCollider>(), nullptr);
    EXPECT_NE(pc->object().component<AnimationController>(), nullptr);
    EXPECT_GT(pc->maxX, 0.0f);
    EXPECT_GT(pc->maxZ, 0.0f);
    EXPECT_NE(world->findFirst<enemCtr>(), nullptr);
    auto* cam = world->findFirst<camfollow>();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->playercont.get(), pc);

    auto* finish = world->findWithTag("win");
    ASSERT_NE(finish, nullptr);
    auto* line = finish->component<Collider>();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->isTrigger) << "the runner's contact handler needs a solid finish";
    EXPECT_GT(finish->position().z, pc->object().position().z);
    EXPECT_LT(finish->position().z, pc->maxZ) << "the finish lies inside the runner's limits";
}

TEST_F(LifeGameSceneTest, ACrowdOfContestantsWithTheStatesTheyPlay) {
    const auto crowd = world->findAll<aiplayer>();
    EXPECT_GE(crowd.size(), 12u);
    int female = 0;
    for (auto* ai : crowd) {
        female += ai->femal ? 1 : 0;
        auto* anim = ai->object().component<AnimationController>();
        ASSERT_TRUE(anim && anim->controller) << ai->object().name();
        ASSERT_NE(ai->object().component<Collider>(), nullptr);
    }
    EXPECT_GT(female, 0);
    EXPECT_LT(female, int(crowd.size()));

    auto& controller = *world->findFirst<PlayerController1>()->object().component<AnimationController>()->controller;
    std::set<std::string> states;
    for (const auto& s : controller.layers.at(0).states) states.insert(s.name);
    for (const char* s : {"idle1", "idle2", "idle3", "idle4", "idle5", "run", "win", "die1", "die2", "die3", "die4"})
        EXPECT_TRUE(states.count(s)) << s;
}

// In the shipped scene's own frame order, a stick pushed in the very frame in which the doll
// starts to turn is seen by the runner in that frame.
TEST_F(LifeGameSceneTest, AStickPushedAsTheDollTurnsIsCaughtInThatVeryFrame) {
    auto* hud = world->findFirst<UiManager>();
    auto* doll = world->findFirst<enemCtr>();
    auto* pc = world->findFirst<PlayerController1>();
    hud->btnstart();
    const float dt = 0.02f;
    // The doll counts its green time down in its frame and turns once it reaches 0.
    while (!(doll->firsttime && doll->mytimer > 0.0f && doll->mytimer <= dt)) {
        ASSERT_FALSE(doll->animcor);
        ASSERT_LT(GameTime::time(), 10.0);
        step(1, dt);
    }
    holdStick(0, 1);
    step(1, dt);
    ASSERT_TRUE(doll->animcor) << "the red phase began in this frame";
    EXPECT_TRUE(pc->die);
}

// The shot fall where they stood: neither the runner nor a contestant drops through the floor
// once its collider stops blocking, and the camera keeps the runner in view above it.
TEST_F(LifeGameSceneTest, TheShotStayOnTheFloor) {
    auto* hud = world->findFirst<UiManager>();
    auto* pc = world->findFirst<PlayerController1>();
    auto* camera = world->findFirst<camfollow>();
    hud->btnstart();
    simulate(0.5f);
    hud->t = 0.0f; // time is up: everybody still on the track is shot
    simulate(5.0f);
    ASSERT_TRUE(pc->chwya);
    EXPECT_NEAR(pc->object().position().y, 0.0f, 0.1f);
    const auto crowd = world->findAll<aiplayer>();
    ASSERT_FALSE(crowd.empty());
    for (auto* ai : crowd) {
        EXPECT_TRUE(ai->die) << ai->object().name();
        EXPECT_NEAR(ai->object().position().y, 0.0f, 0.1f) << ai->object().name();
    }
    EXPECT_GT(camera->object().position().y, 2.0f);
    simulate(1.0f);
    EXPECT_TRUE(hud->losepanel->activeSelf());
    EXPECT_NEAR(pc->object().position().y, 0.0f, 0.1f);
}

} // namespace
