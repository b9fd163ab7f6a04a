// The air battle, headless: the shipped scene with its two squads grown to twelve aircraft
// each (24 raiders), all engaging the player's fighter and firing on it, over the valley's
// hills, town and gates. The aims: game logic and physics together at most 2 ms a frame on
// average, and no heap allocation in a steady frame (the benchmark fails on one).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Systems.h"
#include "bench/support/FrameLoop.h"
#include "combat/DamageManager.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/AssetCache.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/kits/squad/SquadCaptain.h"
#include "engine/kits/squad/SquadFollower.h"
#include "engine/kits/squad/SquadMember.h"

using namespace engine;

namespace {

constexpr int kPerSquad = 12;

std::unique_ptr<World> loadBattle(std::string& error) {
    StaticState::resetAll();
    Log::setEcho(false);
    Log::clear();
    Input::reset();
    SettingsStore::reset();
    AssetCache::setContentRoot(FORMSHIFT_CONTENT_DIR);
    registerAllComponents();
    EngineOptions options;
    options.headless = true;
    options.contentDir = FORMSHIFT_CONTENT_DIR;
    auto world = std::make_unique<World>();
    installAllSystems(*world, options);
    SceneLoader::reset();
    SceneLoader::readBuildList();
    if (!SceneLoader::loadNow(*world, "airbattle", error)) return nullptr;
    world->tick(1.0f / 60.0f);
    DamageManager::playerHP = 1 << 30; // the fighter stands the whole run
    // Each squad grows to twelve: copies of its first wing, each at its slot of the V.
    for (SquadCaptain* captain : world->findAll<SquadCaptain>()) {
        std::vector<Ref<SquadFollower>> wing = captain->members;
        SceneObject& first = wing.front()->object();
        while (int(wing.size()) < kPerSquad - 1) {
            const Vec3 slot = captain->slotOffset(int(wing.size()));
            const Vec3 at = captain->object().position() + captain->object().rotation() * slot;
            SceneObject& copy = world->instantiate(first, at, captain->object().rotation(), first.parent());
            auto* f = copy.component<SquadFollower>();
            f->slot = Vec3(0); // takes its own slot of the V
            wing.emplace_back(f);
        }
        captain->setMembers(wing);
    }
    // A steady battle: every raider engages wherever the fighter is, and none is lost (a
    // death builds its wreck: an event, not a steady frame).
    for (SquadMember* m : world->findAll<SquadMember>()) {
        m->engageRange = 5000;
        if (auto* d = m->object().component<DamageManager>()) d->HP = 1 << 30;
    }
    return world;
}

void B_AirBattleFrame(benchmark::State& state) {
    std::string error;
    auto world = loadBattle(error);
    if (!world) {
        state.SkipWithError(error.c_str());
        return;
    }
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 1500; ++i) world->tick(dt); // 25 s: the squads close in and engage
    bench::tickFrames(state, *world, dt, bench::Allocations::Forbidden);
    int aircraft = 0, engaging = 0;
    for (SquadCaptain* c : world->findAll<SquadCaptain>()) {
        ++aircraft;
        engaging += c->state == "engage";
    }
    for (SquadFollower* f : world->findAll<SquadFollower>()) {
        ++aircraft;
        engaging += f->state == "engage";
    }
    state.counters["raiders"] = aircraft;
    state.counters["engaging"] = engaging;
    world.reset();
    StaticState::resetAll();
}
BENCHMARK(B_AirBattleFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

} // namespace
