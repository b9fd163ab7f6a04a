// Steady play allocates nothing. Each case loads a shipped scene headless as the game does,
// starts what a player would (a level's mission, the race with its autopilot, the air battle),
// lets it settle, then counts every heap allocation (operator new, and the blocks Bullet's
// allocator had to take from the heap) over a stretch of frames: one fails the case, with
// the frame it came in. `FORMSHIFT_ALLOC_TRACE=1` and a breakpoint on
// bench::allocationTraced show who allocated (see bench/support/AllocationCounter.h).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "combat/DamageManager.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/kits/squad/SquadMember.h"
#include "level/levelmanager.h"
#include "level/mygamemanager.h"
#include "menus/services/ProgressKeys.h"
#include "minigame/UiManager.h"
#include "tests/support/ShippedSceneFixture.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct SteadyCase {
    const char* name;
    const char* scene;
    int level;                                  ///< selectedlevel before the load (gameplay)
    std::function<void(World&)> start;          ///< what the player does once it is loaded
    int settle;                                 ///< frames before counting
    int counted;                                ///< frames counted
};

void PrintTo(const SteadyCase& c, std::ostream* os) { *os << c.name; }

void playLevel(World& world) {
    auto* level = levelmanager::instance.get();
    ASSERT_NE(level, nullptr);
    level->StartGamePlay();
    world.tick(kDt);
    level->object().component<mygamemanager>()->Startmission();
    DamageManager::playerHP = 2000000000; // the form stands the run: play, not the failure panel
    Input::setAxisOverride("Vertical", 0.3f);
}

void startRace(World& world) {
    auto* ui = world.findFirst<UiManager>();
    ASSERT_NE(ui, nullptr);
    ui->btnstart();
    SceneObject* pilot = world.findByName("RaceAutopilot", true);
    ASSERT_NE(pilot, nullptr);
    pilot->setActive(true);
}

/// A session's third race: the first two (whole ones) leave the lists and routine frames that
/// a race fills warm (the most racers waiting at once included), then the scene loads again as
/// Retry does.
void race(World& world) {
    for (int round = 0; round < 2; ++round) {
        if (round > 0) {
            std::string error;
            ASSERT_TRUE(SceneLoader::loadNow(world, "LifeGame", error)) << error;
            world.tick(kDt);
        }
        startRace(world);
        if (::testing::Test::HasFatalFailure()) return;
        for (int i = 0; i < 3600; ++i) world.tick(kDt);
    }
    std::string error;
    ASSERT_TRUE(SceneLoader::loadNow(world, "LifeGame", error)) << error;
    world.tick(kDt);
    startRace(world);
}

void airBattle(World& world) {
    DamageManager::playerHP = 1 << 30;
    // Every raider engages and none is lost: a death builds its wreck, an event, not a steady frame.
    for (SquadMember* m : world.findAll<SquadMember>()) {
        m->engageRange = 5000;
        if (auto* d = m->object().component<DamageManager>()) d->HP = 1 << 30;
    }
}

class SteadyPlay : public testsupport::ShippedSceneFixture, public ::testing::WithParamInterface<SteadyCase> {
protected:
    void TearDown() override {
        Input::clearAxisOverride("Vertical");
        ShippedSceneFixture::TearDown();
    }
};

} // namespace

TEST_P(SteadyPlay, AllocatesNothingInSteadyFrames) {
    const SteadyCase& c = GetParam();
    Random::seed(3);
    if (c.level > 0) {
        progress::selectedlevel.set(c.level);
        progress::Cash.set(0); // a player's store: the level's pay adds to a key that is there
    }
    loadShippedScene(c.scene);
    world->tick(kDt);
    if (c.start) c.start(*world);
    if (HasFatalFailure()) return;
    for (int i = 0; i < c.settle; ++i) world->tick(kDt);

    const bool trace = std::getenv("FORMSHIFT_ALLOC_TRACE") != nullptr;
    uint64_t total = 0, frames = 0;
    int first = -1;
    for (int i = 0; i < c.counted; ++i) {
        bench::setAllocationTrace(trace);
        bench::AllocationScope scope;
        world->tick(kDt);
        const uint64_t n = scope.count();
        bench::setAllocationTrace(false);
        total += n;
        frames += n ? 1 : 0;
        if (n && first < 0) first = c.settle + i;
    }
    EXPECT_EQ(total, 0u) << c.name << ": " << total << " heap allocations in " << frames << " of " << c.counted
                         << " steady frames, the first in frame " << first << " after the start";
}

INSTANTIATE_TEST_SUITE_P(
    ShippedScenes, SteadyPlay,
    ::testing::Values(SteadyCase{"consent", "consent", 0, nullptr, 120, 120},
                      SteadyCase{"mainmenu", "mainmenu", 0, nullptr, 120, 120},
                      SteadyCase{"level1", "gameplay", 1, playLevel, 180, 240},
                      SteadyCase{"level9", "gameplay", 9, playLevel, 180, 240},
                      SteadyCase{"level40", "gameplay", 40, playLevel, 180, 240},
                      SteadyCase{"race", "LifeGame", 0, race, 60, 1200},
                      SteadyCase{"axe", "axe", 0, nullptr, 120, 120},
                      SteadyCase{"airbattle", "airbattle", 0, airBattle, 300, 300},
                      SteadyCase{"animdemo", "animdemo", 0, nullptr, 120, 120},
                      SteadyCase{"lookbook", "lookbook", 0, nullptr, 120, 120},
                      SteadyCase{"models", "models", 0, nullptr, 120, 120},
                      SteadyCase{"vehicles", "vehicles", 0, nullptr, 120, 120},
                      SteadyCase{"characters", "characters", 0, nullptr, 120, 120}),
    [](const ::testing::TestParamInfo<SteadyCase>& info) { return std::string(info.param.name); });
