// B4: N unit boxes in a square grid (side ceil(sqrt N), 1.5 m apart) fall onto a ground
// plane for 600 steps, with sleeping allowed and not; the same scene on bare Bullet.
// Reported per step; "allocs/step" counts every heap allocation (operator new and
// Bullet's btAlignedAlloc) over 300 steps once the pile has settled; "settled_us" and
// "settled_cpu_us" time those steps (wall clock and this thread's CPU).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "bench/physics/BulletAllocations.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Register.h"
#include "engine/physics/RigidBody.h"

using namespace engine;

namespace {
// Steps in the timed fall. The single step taken before timing starts is not among them, so
// step_us divides by exactly this number.
constexpr int kSteps = 600;
constexpr int kSettledSteps = 300;

void gridPosition(int i, int n, float& x, float& z) {
    const int side = int(std::ceil(std::sqrt(double(n))));
    x = 1.5f * float(i % side - side / 2);
    z = 1.5f * float(i / side - side / 2);
}

// Static and kinematic objects are left out, so the ground never counts. A body with deactivation
// disabled still counts as active, so without sleeping the bare scene reports all n boxes.
int countAwake(btDiscreteDynamicsWorld& w) {
    int n = 0;
    for (int i = 0; i < w.getNumCollisionObjects(); ++i) {
        const btCollisionObject* o = w.getCollisionObjectArray()[i];
        if (!o->isStaticOrKinematicObject() && o->isActive()) ++n;
    }
    return n;
}

/// This thread's CPU time: on a shared machine, steadier than the wall clock.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct OurScene {
    World world;
    // Not owned: the world takes ownership in the constructor, and the pointer is good only while
    // the world lives.
    PhysicsWorld* physics = nullptr;
    OurScene(int n, bool sleeping) {
        physics = new PhysicsWorld();
        world.addSystem(std::unique_ptr<PhysicsWorld>(physics));
        physics->setSleepingAllowed(sleeping);
        SceneObject& g = world.createObject("Ground");
        // A 1 m thick slab centred half a metre down puts its top face at y = 0, level with the
        // bare scene's ground.
        g.setPosition(Vec3(0, -0.5f, 0));
        g.addComponent<BoxCollider>().size = Vec3(1000, 1, 1000);
        for (int i = 0; i < n; ++i) {
            float x, z;
            gridPosition(i, n, x, z);
            SceneObject& o = world.createObject("Box");
            o.setPosition(Vec3(x, 3.0f, z));
            o.addComponent<BoxCollider>();
            o.addComponent<RigidBody>().angularDrag = 0; // bare Bullet bodies have no damping
        }
    }
    void step() { world.tick(GameTime::kFixedStep); }
    int awakeBodies() { return countAwake(physics->bullet()); }
};

/// The same, stepping the physics world alone (no frame around it): what physics itself adds.
struct OurPhysicsOnly : OurScene {
    using OurScene::OurScene;
    // Hides the base's step rather than overriding it, which works because runFallingBoxes calls
    // it on the concrete scene type.
    void step() { physics->fixedStep(world, GameTime::kFixedStep); }
};

// Member order matters: the world holds pointers to the dispatcher, broadphase, solver and
// configuration, so it is declared after them and destroyed before them.
struct BareScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Bullet takes half extents, so this is the same 1000 x 1 x 1000 slab as in OurScene.
    btBoxShape groundShape{btVector3(500, 0.5f, 500)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    BareScene(int n, bool sleeping) {
        // Replaces Bullet's default of -10. It is set before the boxes are added because
        // addRigidBody hands each body the world's gravity.
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false); // as ours: static boxes are not refreshed each step
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        ground.setFriction(0.6f);
        ground.setActivationState(ISLAND_SLEEPING); // what addRigidBody does for a static body
        world.addCollisionObject(&ground, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        btVector3 inertia;
        // One inertia serves every box, as all share the shape and a mass of 1: (1 + 1) / 12,
        // about 0.167 on each axis.
        boxShape.calculateLocalInertia(1, inertia);
        for (int i = 0; i < n; ++i) {
            float x, z;
            gridPosition(i, n, x, z);
            // There is no motion state, so the body takes its start pose from
            // m_startWorldTransform.
            btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, &boxShape, inertia);
            ci.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(x, 3.0f, z));
            ci.m_friction = 0.6f; // our colliders' friction
            bodies.push_back(std::make_unique<btRigidBody>(ci));
            if (!sleeping) bodies.back()->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(bodies.back().get());
        }
    }
    // The bodies are declared last and so freed first; they must leave the world while it can
    // still unlink them.
    ~BareScene() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&ground);
    }
    // With zero substeps Bullet advances once by exactly the time given, without accumulating or
    // interpolating.
    void step() { world.stepSimulation(GameTime::kFixedStep, 0, GameTime::kFixedStep); }
    int awakeBodies() { return countAwake(world); }
};

// Scene needs a constructor taking (n, sleeping), step() and awakeBodies(). Building, the settled
// phase and teardown run with the benchmark's timer paused; the settled phase keeps its own
// clocks.
template <class Scene>
void runFallingBoxes(benchmark::State& state) {
    const int n = int(state.range(0));
    const bool sleeping = state.range(1) != 0;
    StaticState::resetAll();
    Log::setEcho(false);
    double allocsPerStep = 0, settledSeconds = 0, settledCpu = 0;
    int awake = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(n, sleeping);
        scene->step(); // bodies enter the world
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) scene->step();
        state.PauseTiming();
        const uint64_t before = physicsbench::allHeapAllocations();
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = threadSeconds();
        for (int i = 0; i < kSettledSteps; ++i) scene->step();
        settledCpu += threadSeconds() - c0;
        settledSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Overwritten on each iteration, so the counter shows the last one, while the settled
        // times add up over all of them. 30 allocations would read as 0.1.
        allocsPerStep = double(physicsbench::allHeapAllocations() - before) / kSettledSteps;
        awake = scene->awakeBodies();
        scene.reset();
        state.ResumeTiming();
    }
    // The inverted rate gives time divided by value: 0.6 s for one iteration is 0.6 / (600 * 1e-6)
    // = 1000 us a step.
    state.counters["step_us"] = benchmark::Counter(double(state.iterations()) * kSteps * 1e-6,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/step"] = allocsPerStep;
    // Once the pile has settled (asleep, when sleeping is allowed).
    state.counters["awake"] = awake;
    state.counters["settled_us"] = settledSeconds * 1e6 / (double(state.iterations()) * kSettledSteps);
    state.counters["settled_cpu_us"] = settledCpu * 1e6 / (double(state.iterations()) * kSettledSteps);
}

void B4_Ours(benchmark::State& state) {
    registerPhysicsComponents();
    runFallingBoxes<OurScene>(state);
}
void B4_BareBullet(benchmark::State& state) { runFallingBoxes<BareScene>(state); }
void B4_OursPhysicsOnly(benchmark::State& state) {
    registerPhysicsComponents();
    runFallingBoxes<OurPhysicsOnly>(state);
}

// The argument order is what runFallingBoxes reads: range(0) is N, range(1) is sleeping. Each
// benchmark gets four cases.
void fallingArgs(benchmark::internal::Benchmark* b) {
    for (int n : {100, 1000})
        for (int sleeping : {1, 0}) b->Args({n, sleeping});
    b->ArgNames({"N", "sleeping"})->Unit(benchmark::kMillisecond)->MinTime(1.0);
}
} // namespace

BENCHMARK(B4_BareBullet)->Apply(fallingArgs);
BENCHMARK(B4_Ours)->Apply(fallingArgs);
BENCHMARK(B4_OursPhysicsOnly)->Apply(fallingArgs);

// Written out instead of BENCHMARK_MAIN so that the allocation counter is installed before any
// scene creates Bullet objects. An unknown flag ends the program with 1 before anything runs.
int main(int argc, char** argv) {
    physicsbench::installBulletAllocationCounter();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
