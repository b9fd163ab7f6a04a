// A city-like scene: 1,500 static buildings, 40 kinematic cars driving loops through the
// streets, 30 fast projectiles with continuous detection, 20 watchers casting 10 lines
// each per step, and 50 trigger zones on the roads. Reported per step (world tick of one
// fixed step), with the heap allocations per steady step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/physics/BulletAllocations.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Register.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {
// 39 x 39 gives 1,521 plots, so the last 21 stay empty.
constexpr int kBlocks = 39;        ///< 39 x 39 grid of blocks, 1,500 of them built on
constexpr float kPitch = 20.0f;    ///< block pitch (m); streets run between blocks
constexpr float kHalfCity = kBlocks * kPitch * 0.5f;

/// Drives its kinematic car round a rectangular loop along the streets.
struct Driver : GameComponent {
    float phase = 0, speed = 12, half = 100;
    Vec3 centre{0};
    void onPhysicsStep() override {
        phase += speed * GameTime::kFixedStep;
        const float perimeter = 8 * half;
        // The distance along the loop; each failed test below takes one side of 2 * half off it.
        // With half = 20 and phase = 50, the first side uses up 40 and the car stands 10 m along
        // the second, at (20, 0, -10).
        float d = std::fmod(phase, perimeter);
        Vec3 p;
        if (d < 2 * half) p = Vec3(-half + d, 0, -half);
        else if ((d -= 2 * half) < 2 * half) p = Vec3(half, 0, -half + d);
        else if ((d -= 2 * half) < 2 * half) p = Vec3(half - d, 0, half);
        else p = Vec3(-half, 0, half - (d - 2 * half));
        // The car's box is 1.4 m high, so its underside clears the ground by 0.1 m.
        object().setPosition(centre + p + Vec3(0, 0.8f, 0));
    }
};

/// Throws its projectile down a street every 2 s.
struct Launcher : GameComponent {
    Ref<RigidBody> shot;
    Vec3 from{0}, direction{1, 0, 0};
    int counter = 0;
    void onPhysicsStep() override {
        // The count runs down over 100 steps and the next one fires, so throws are 101 steps
        // apart. The one projectile is reused, which is why its position, velocity and spin are
        // all reset.
        if (counter-- > 0 || !shot) return;
        counter = 100;
        shot->object().setPosition(from);
        shot->setVelocity(direction * 80.0f);
        shot->setAngularVelocity(Vec3(0));
    }
};

/// Casts a fan of 10 lines, 30 m long, every step.
struct Watcher : GameComponent {
    int hits = 0;
    void onPhysicsStep() override {
        const Vec3 p = object().position();
        RaycastHit hit;
        for (int i = 0; i < 10; ++i) {
            // 0.628 rad is a tenth of a turn, so the ten lines cover the full circle. Each drops
            // 1.5 m over its length, from 2 m up to 0.5 m, and so ends above the ground.
            const float a = float(i) * 0.628f;
            if (Physics::lineCast(p, p + Vec3(std::cos(a), -0.05f, std::sin(a)) * 30.0f, LayerMask::all(), hit)) ++hits;
        }
    }
};

struct ZoneCounter : GameComponent {
    int entries = 0, stays = 0;
    void onZoneEntered(Collider&) override { ++entries; }
    void onZoneStay(Collider&) override { ++stays; }
};

float streetCoord(int i) { return -kHalfCity + kPitch * float(i); } // street centre lines

// Builds the whole scene from index arithmetic, with no random numbers, so each benchmark call
// starts from the same layout.
struct City {
    World world;
    explicit City() {
        world.addSystem(std::make_unique<PhysicsWorld>());
        SceneObject& g = world.createObject("Ground");
        g.setPosition(Vec3(0, -0.5f, 0));
        g.addComponent<BoxCollider>().size = Vec3(2000, 1, 2000);
        int built = 0;
        for (int i = 0; i < kBlocks && built < 1500; ++i)
            for (int j = 0; j < kBlocks && built < 1500; ++j, ++built) {
                SceneObject& b = world.createObject("Building");
                const float h = 8.0f + float((i * 7 + j * 13) % 25);
                // A building 12 m wide in the middle of its 20 m plot leaves 4 m on each side, so
                // streets are 8 m wide.
                b.setPosition(Vec3(streetCoord(i) + kPitch * 0.5f, h * 0.5f, streetCoord(j) + kPitch * 0.5f));
                b.addComponent<BoxCollider>().size = Vec3(12, h, 12);
            }
        for (int c = 0; c < 40; ++c) {
            SceneObject& car = world.createObject("Car");
            car.setTag("TrafficCar");
            car.addComponent<BoxCollider>().size = Vec3(2, 1.4f, 4);
            car.addComponent<RigidBody>().isKinematic = true;
            auto& d = car.addComponent<Driver>();
            d.centre = Vec3(streetCoord(4 + (c % 8) * 4), 0, streetCoord(4 + (c / 8) * 6));
            // A whole number of pitches, so all four sides of the loop run along street centre
            // lines.
            d.half = kPitch * float(1 + c % 3);
            d.phase = float(c) * 17.0f;
        }
        for (int s = 0; s < 30; ++s) {
            SceneObject& shot = world.createObject("Shot");
            shot.addComponent<SphereCollider>().radius = 0.15f;
            auto& rb = shot.addComponent<RigidBody>();
            rb.mass = 0.2f;
            // At 80 m/s the 0.3 m ball crosses its own width in under 4 ms, so checks at step ends
            // alone could miss a hit.
            rb.collisionDetection = CollisionDetection::Continuous;
            SceneObject& l = world.createObject("Launcher");
            auto& launcher = l.addComponent<Launcher>();
            launcher.shot = Ref<RigidBody>(&rb);
            launcher.from = Vec3(streetCoord(2 + s), 1.5f, streetCoord(3 + s % 20) + 0.5f);
            launcher.direction = s % 2 ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
            // Starts are staggered by 3 steps; the last launcher waits 87, well inside the 200
            // warm-up steps.
            launcher.counter = s * 3;
            shot.setPosition(launcher.from);
        }
        for (int w = 0; w < 20; ++w) {
            SceneObject& o = world.createObject("Watcher");
            o.setPosition(Vec3(streetCoord(5 + w), 2.0f, streetCoord(10 + w % 10)));
            o.addComponent<Watcher>();
        }
        for (int z = 0; z < 50; ++z) {
            SceneObject& zone = world.createObject("Zone");
            zone.setPosition(Vec3(streetCoord(4 + (z % 10) * 3), 1.0f, streetCoord(4 + (z / 10) * 6) - kPitch));
            auto& box = zone.addComponent<BoxCollider>();
            box.size = Vec3(6, 2, 6);
            box.isTrigger = true;
            zone.addComponent<ZoneCounter>();
        }
    }
    void step() { world.tick(GameTime::kFixedStep); }
};

void City_Step(benchmark::State& state) {
    registerPhysicsComponents();
    StaticState::resetAll();
    Log::setEcho(false);
    City city;
    for (int i = 0; i < 200; ++i) city.step(); // warm up: pools, pair caches, the first launches
    uint64_t steps = 0;
    const uint64_t before = physicsbench::allHeapAllocations();
    for (auto _ : state) {
        city.step();
        ++steps;
    }
    state.counters["allocs/step"] = double(physicsbench::allHeapAllocations() - before) / double(steps);
    int entries = 0;
    // Entries are counted from the scene's creation, warm-up included, so the total depends on how
    // many steps ran.
    for (auto* z : city.world.findAll<ZoneCounter>()) entries += z->entries;
    state.counters["zone_entries"] = entries;
}
} // namespace

// The library may call the function several times with growing iteration counts to reach 3 s, and
// each call builds and warms up its own city.
BENCHMARK(City_Step)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
