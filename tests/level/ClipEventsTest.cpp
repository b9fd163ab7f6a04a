// Every clip event of the scenes a player reaches has a component that answers it (the axe
// thrower's Footstep once had none: a warning at every start of the arena).
#ifdef FORMSHIFT_CONTENT_DIR
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/input/Input.h"
#include "engine/render/ParticleSystem.h"
#include "menus/services/ProgressKeys.h"
#include "tests/support/ShippedSceneFixture.h"

using namespace engine;

namespace {

class ClipEvents : public testsupport::ShippedSceneFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ShippedSceneFixture::SetUp();
        AssetCache::clear(); // a controller reports an unanswered event once in its life
    }
    void TearDown() override {
        Input::reset();
        ShippedSceneFixture::TearDown();
    }
};

TEST_P(ClipEvents, EveryEventOfTheSceneHasAnAnswer) {
    progress::selectedlevel.set(1);
    ASSERT_NO_FATAL_FAILURE(loadShippedScene(GetParam()));
    Input::setAxisOverride("Vertical", 1); // walkers run, so that their steps fire
    simulate(3.0f);
    for (const auto& line : Log::lines()) EXPECT_EQ(line.find("matches no operation"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(ShippedScenes, ClipEvents,
                         ::testing::Values("mainmenu", "gameplay", "LifeGame", "axe", "airbattle"),
                         [](const auto& info) { return std::string(info.param); });

// The ranger's run puts dust under his boots.
TEST_F(ClipEvents, TheRangersStepsRaiseDust) {
    ASSERT_NO_FATAL_FAILURE(loadShippedScene("axe"));
    Input::setAxisOverride("Vertical", 1);
    SceneObject* puff = world->findPath("/Ranger/StepDust");
    ASSERT_NE(puff, nullptr);
    auto* dust = puff->component<ParticleSystem>();
    ASSERT_NE(dust, nullptr);
    int most = 0;
    for (int i = 0; i < 150; ++i) {
        step();
        most = std::max(most, int(dust->particles().size()));
    }
    EXPECT_GT(most, 0);
}

} // namespace
#endif
