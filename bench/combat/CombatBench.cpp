// A fight on a city block, headless: sentries with a form in range (each scheduling its
// Weapon call every frame and shooting through its launcher), traffic cars on their loops,
// rockets in flight and blasts going off, over static buildings and the ground. The aims:
// game logic and physics together at most 2 ms a frame on average and 3 ms at the 99th
// percentile with 60 sentries, 30 cars, 200 rounds in flight and 20 blasts a second; no heap
// allocation in a steady frame; and ten times the sentries within 11 times the cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/Systems.h"
#include "bench/support/AllocationCounter.h"
#include "combat/DamageManager.h"
#include "combat/LevelLink.h"
#include "combat/WeaponController.h"
#include "combat/enemywatch.h"
#include "combat/objstopass.h"
#include "engine/core/AssetCache.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "engine/kits/launcher/MissileLauncher.h"
#include "engine/kits/path/PathFollower.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/UiSlider.h"

using namespace engine;

namespace {

/// The level as the fight sees it: coins and failures go nowhere, the roster is the forms.
class BenchLevel : public GameComponent, public LevelLink {
public:
    CheckedArray<ObjectRef> roster;
    ObjectRef form;
    void onCreate() override { becomeLive(*this, *this); }
    void coinscount(int) override {}
    void failcall() override {}
    ObjectRef rewardBurst() const override { return {}; }
    ObjectRef rewardBurstAt(const Vec3&) override { return {}; }
    ObjectRef controlledForm() const override { return form; }
    const CheckedArray<ObjectRef>& formRoster() const override { return roster; }
};

struct Fight {
    std::unique_ptr<World> world;

    explicit Fight(int sentries) {
        StaticState::resetAll();
        Log::setEcho(false);
        AssetCache::setContentRoot(FORMSHIFT_CONTENT_DIR);
        registerAllComponents();
        EngineOptions options;
        options.headless = true;
        options.contentDir = FORMSHIFT_CONTENT_DIR;
        world = std::make_unique<World>();
        installAllSystems(*world, options);
        World& w = *world;

        SceneObject& ground = w.createObject("Ground");
        ground.setPosition(Vec3(0, -0.5f, 0));
        ground.setLocalScale(Vec3(600, 1, 600));
        ground.addComponent<BoxCollider>();
        for (int i = 0; i < 120; ++i) { // the city's blocks
            SceneObject& b = w.createObject("Block");
            const float h = 6.0f + float(i * 31 % 30);
            b.setPosition(Vec3(-220.0f + 40.0f * float(i % 12), h / 2, -220.0f + 40.0f * float(i / 12)));
            b.setLocalScale(Vec3(8, h, 8));
            b.addComponent<BoxCollider>();
        }

        SceneObject& manager = w.createObject("LevelManager");
        manager.setTag("manager");
        auto& level = manager.addComponent<BenchLevel>();
        DamageManager::playerHP = 2000000000; // the form stands the whole run
        for (int i = 0; i < 7; ++i) {
            SceneObject& f = w.createObject("Form" + std::to_string(i));
            f.setTag("Player");
            f.setPosition(Vec3(0, 0, 20.0f * float(i)));
            auto& d = f.addComponent<DamageManager>();
            d.hitRadius_ = 1.5f;
            auto& bar = f.addComponent<UiSlider>();
            bar.maxValue = 3000;
            d.healthbar = Ref<UiSlider>(bar);
            f.setActive(i == 0);
            level.roster.push_back(Ref<SceneObject>(f));
        }
        level.form = level.roster[0];

        // Sentries on rings around the form, inside its 60 units, patrolling small loops.
        for (int i = 0; i < sentries; ++i) {
            const float a = 6.2831853f * float(i) / float(sentries);
            const float r = 20.0f + 30.0f * float(i % 7) / 7.0f;
            const Vec3 at(r * std::sin(a), 0, r * std::cos(a));
            SceneObject& s = w.createObject("Sentry");
            s.setTag("Enemy");
            s.setPosition(at);
            auto& d = s.addComponent<DamageManager>();
            d.HP = 1 << 30;
            d.hitRadius_ = 0.9f;
            auto& path = s.addComponent<PathFollower>();
            path.points = {at, at + Vec3(3, 0, 0), at + Vec3(3, 0, 3), at + Vec3(0, 0, 3)};
            path.speed = 2.0f;
            s.addComponent<objstopass>().manager = Ref<SceneObject>(manager);
            SceneObject& gun = w.createObject("Rifle", &s);
            gun.setLocalPosition(Vec3(0.4f, 1.3f, 0.8f));
            auto& l = gun.addComponent<MissileLauncher>();
            l.damage = 1;
            l.fireInterval = 0.4f;
            l.magazine = 12;
            l.spread = 1.5f;
            l.lockAngle = 40;
            auto& wc = s.addComponent<WeaponController>();
            wc.TargetTag = {"Player"};
            s.addComponent<enemywatch>();
        }

        // Traffic on a square loop around the block.
        for (int i = 0; i < 30; ++i) {
            SceneObject& car = w.createObject("TrafficCar");
            car.setTag("TrafficCar");
            auto& d = car.addComponent<DamageManager>();
            d.HP = 1 << 30;
            d.hitRadius_ = 1.4f;
            auto& body = car.addComponent<RigidBody>();
            body.isKinematic = true;
            car.addComponent<BoxCollider>().size = Vec3(1.9f, 1.6f, 4.2f);
            auto& path = car.addComponent<PathFollower>();
            const float e = 150.0f;
            std::vector<Vec3> loop = {Vec3(-e, 0, -e), Vec3(e, 0, -e), Vec3(e, 0, e), Vec3(-e, 0, e)};
            std::rotate(loop.begin(), loop.begin() + i % 4, loop.end());
            path.points = loop;
            path.speed = 9.0f + float(i % 5);
            car.setPosition(loop[0] + Vec3(float(i) * 2.0f, 0, 0));
        }

        // Artillery far off: rockets climbing into the sky (200 in flight), and guns whose
        // rounds burst on the ground (20 blasts a second).
        for (int i = 0; i < 20; ++i) {
            SceneObject& battery = w.createObject("Battery");
            battery.setPosition(Vec3(-250.0f + 25.0f * float(i), 2, 250));
            battery.setEulerAngles(Vec3(-35, 180, 0));
            auto& l = battery.addComponent<MissileLauncher>();
            l.kind = LaunchKind::Rocket;
            l.fireInterval = 0.5f;
            l.magazine = 0;
            l.poolSize = 12;
            l.lifeTime = 5.9f;
            l.speed = 30;
            l.groundHeight = -1000;
            l.explosionRadius = 0;
            l.ejectShells = false;
            artillery.push_back(&l);
        }
        for (int i = 0; i < 10; ++i) {
            SceneObject& mortar = w.createObject("Mortar");
            mortar.setPosition(Vec3(-250.0f + 50.0f * float(i), 6, -250));
            mortar.setEulerAngles(Vec3(40, 0, 0)); // pitched down onto the ground ahead
            auto& l = mortar.addComponent<MissileLauncher>();
            l.fireInterval = 0.5f;
            l.magazine = 0;
            l.explosionRadius = 3;
            l.explosionDamage = 10;
            l.poolSize = 4;
            mortars.push_back(&l);
        }
    }

    void frame(float dt) {
        for (auto* l : artillery) l->shoot();
        for (auto* l : mortars) l->shoot();
        world->tick(dt);
    }

    int inFlight() const {
        int n = 0;
        for (auto* l : artillery) n += l->rockets().inUse();
        return n;
    }

    std::vector<MissileLauncher*> artillery, mortars;
};

void B_CombatFrame(benchmark::State& state) {
    const int sentries = int(state.range(0));
    Fight fight(sentries);
    const float dt = 1.0f / 60.0f;
    // Warm up: pools out, pair caches grown, and the most Bullet objects the fight ever has
    // in the world at once reached (the physics keeps their memory from then on).
    for (int i = 0; i < 1200; ++i) fight.frame(dt);

    std::vector<double> ms;
    ms.reserve(size_t(state.max_iterations));
    const bool trace = std::getenv("FORMSHIFT_ALLOC_TRACE") != nullptr;
    uint64_t allocations = 0, frames = 0, allocatingFrames = 0;
    for (auto _ : state) {
        bench::setAllocationTrace(trace);
        bench::AllocationScope scope;
        const auto t0 = std::chrono::steady_clock::now();
        fight.frame(dt);
        const auto t1 = std::chrono::steady_clock::now();
        const uint64_t n = scope.count();
        bench::setAllocationTrace(false);
        allocations += n;
        allocatingFrames += n ? 1 : 0;
        ++frames;
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p99_ms"] = ms.empty() ? 0 : ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
    state.counters["allocs_per_frame"] = double(allocations) / double(frames ? frames : 1);
    state.counters["in_flight"] = fight.inFlight();
    if (allocations > 0) {
        const std::string what = std::to_string(allocations) + " heap allocations in " + std::to_string(allocatingFrames) +
                                 " of " + std::to_string(frames) + " frames (FORMSHIFT_ALLOC_TRACE=1 under a debugger shows them)";
        state.SkipWithError(what.c_str());
    }
    fight.world.reset();
    StaticState::resetAll();
}
BENCHMARK(B_CombatFrame)->Arg(60)->Arg(600)->Iterations(3000)->Unit(benchmark::kMicrosecond);

} // namespace
