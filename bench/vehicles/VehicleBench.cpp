// 40 cars driving circles on a ground plate: our VehicleController (a whole world tick per
// step, the controllers' onPhysicsStep included) against the same 40 cars on bare Bullet's
// btRaycastVehicle with the same chassis, wheels, tuning and inputs. "allocs/step" counts
// every heap allocation (operator new and Bullet's btAlignedAlloc) over the measured steps,
// after a warm-up. CameraLateFrame: one follow rig's chase step (occlusion ray included).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include "bench/physics/BulletAllocations.h"
#include "bench/support/AllocationCounter.h"
#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "engine/kits/Register.h"
#include "engine/kits/vehicle/VehicleController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Register.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleBody.h"
#include "engine/render/Camera.h"
#include "forms/Register.h"
#include "forms/vehicles/CarCamera.h"

using namespace engine;

namespace {
constexpr int kCars = 40;
constexpr int kWarmup = 200;
// The front pair comes first (z = 1.3), then the rear pair. BareScene::step depends on this order:
// it steers wheels 0 and 1 and drives wheels 2 and 3.
const Vec3 kWheels[4] = {Vec3(-0.95f, 0.72f, 1.3f), Vec3(0.95f, 0.72f, 1.3f), Vec3(-0.95f, 0.72f, -1.3f),
                         Vec3(0.95f, 0.72f, -1.3f)};

// Eight columns and five rows, 40 m apart: car 0 starts at (-140, -80) and car 39 at (140, 80) in
// x and z. The ground reaches 200 m each way, which leaves the outer cars at least 60 m to circle
// in.
Vec3 slot(int i) { return Vec3(float(i % 8) * 40.0f - 140.0f, 0.2f, float(i / 8) * 40.0f - 80.0f); }
// Five steering inputs from 0.3 to 0.5, repeating along the cars. BareScene scales them by 20
// degrees, giving wheel angles from 6 to 10 degrees.
float steerOf(int i) { return 0.3f + 0.05f * float(i % 5); }

struct OurScene {
    World world;
    PhysicsWorld* physics = nullptr;
    // Not owned: the controllers belong to the cars in world.
    std::vector<VehicleController*> cars;
    CarCamera* rig = nullptr;
    OurScene() {
        registerPhysicsComponents();
        registerKitsComponents();
        registerFormsComponents();
        physics = new PhysicsWorld();
        world.addSystem(std::unique_ptr<PhysicsWorld>(physics));
        SceneObject& g = world.createObject("Ground");
        g.setPosition(Vec3(0, -0.5f, 0));
        g.addComponent<BoxCollider>().size = Vec3(400, 1, 400);
        for (int i = 0; i < kCars; ++i) {
            SceneObject& o = world.createObject("Car");
            // Built inactive and switched on only once the components are there and their fields
            // set, so the car never runs half configured.
            o.setActive(false);
            o.setPosition(slot(i));
            auto& rb = o.addComponent<RigidBody>();
            rb.mass = 1200;
            rb.angularDrag = 0;
            auto& bc = o.addComponent<BoxCollider>();
            bc.size = Vec3(1.8f, 1.1f, 4.0f);
            // The box spans 0.4 to 1.5 m above the car's origin. BareScene shifts its chassis by
            // the same 0.95.
            bc.center = Vec3(0, 0.95f, 0);
            auto& vc = o.addComponent<VehicleController>();
            vc.wheelPositions.assign(std::begin(kWheels), std::end(kWheels));
            vc.controlEnabled = false;
            vc.airDrag = 0;
            vc.coastBrake = 0;
            vc.topSpeed = 12; // the bare cars settle there too: same forces once steady
            // Set once: step() only ticks the world, so each car holds this throttle and steering
            // for the whole run.
            vc.setDriveInput(0.5f, steerOf(i));
            o.setActive(true);
            cars.push_back(&vc);
        }
    }
    void step() { world.tick(GameTime::kFixedStep); }
    // Kept out of the constructor so that the car benchmark does not pay for a camera. Follows
    // cars[0], so the cars must exist first. The pivot is assigned before the rig is switched on
    // and the target after.
    void addRig() {
        cars[0]->object().addComponent<VehicleData>();
        SceneObject& r = world.createObject("Rig");
        r.setActive(false);
        SceneObject& p = world.createObject("Pivot", &r);
        world.createObject("Camera", &p).addComponent<Camera>();
        rig = &r.addComponent<CarCamera>();
        rig->pivot = Ref<SceneObject>(&p);
        r.setActive(true);
        rig->SetTarget(&cars[0]->object());
    }
};

// The vehicles point to the bodies and the raycaster, and the raycaster to the world, so the
// members are declared in an order that builds the world before the raycaster. The scene cannot be
// moved once built, because Bullet holds addresses of its members.
struct BareScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(200, 0.5f, 200)};
    btBoxShape chassisBox{btVector3(0.9f, 0.55f, 2.0f)};
    btCompoundShape chassisShape;
    std::unique_ptr<btCollisionObject> ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    btDefaultVehicleRaycaster raycaster{&world};
    BareScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        ground = std::make_unique<btCollisionObject>();
        ground->setCollisionShape(&groundShape);
        ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addCollisionObject(ground.get());
        // A btBoxShape is centred on its own origin, so a compound is needed to raise it. The
        // body's origin stays at the bottom of the car, and the wheel positions can be used
        // unchanged.
        chassisShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.95f, 0)), &chassisBox);
        btVector3 inertia;
        chassisShape.calculateLocalInertia(1200, inertia);
        for (int i = 0; i < kCars; ++i) {
            const Vec3 p = slot(i);
            btRigidBody::btRigidBodyConstructionInfo ci(1200, nullptr, &chassisShape, inertia);
            ci.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            auto body = std::make_unique<btRigidBody>(ci);
            // Applying engine force to a btRaycastVehicle does not wake its body, so a car that
            // had gone to sleep would stay put.
            body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body.get());
            btRaycastVehicle::btVehicleTuning tuning;
            // Bullet scales the spring force by the chassis mass, so at a standstill four wheels
            // carry the car at a compression of 9.81 / (4 * 30), about 0.08 m, whatever it weighs.
            tuning.m_suspensionStiffness = 30;
            tuning.m_suspensionCompression = 3;
            tuning.m_suspensionDamping = 4.2f;
            // In centimetres, unlike the other lengths: 35 equals the 0.35 m rest length passed to
            // addWheel.
            tuning.m_maxSuspensionTravelCm = 35;
            tuning.m_frictionSlip = 2.2f;
            tuning.m_maxSuspensionForce = 1e9f;
            auto v = std::make_unique<btRaycastVehicle>(tuning, body.get(), &raycaster);
            // Axis indices for right, up and forward: x, y and z.
            v->setCoordinateSystem(0, 1, 2);
            for (const Vec3& w : kWheels) {
                // The suspension points down and the axle along -x. Rest length 0.35 plus radius
                // 0.45 lets the wheel reach 0.8 m below its mount at 0.72, that is 0.08 m below
                // the car's origin; under load the compression takes up about that much, so the
                // origin rests close to ground level. The last argument marks the front wheels.
                btWheelInfo& info = v->addWheel(btVector3(w.x, w.y, w.z), btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.35f,
                                                0.45f, tuning, w.z > 0);
                info.m_rollInfluence = 0.05f;
            }
            // The world now updates the vehicle within stepSimulation, so step() only has to set
            // its inputs.
            world.addVehicle(v.get());
            bodies.push_back(std::move(body));
            vehicles.push_back(std::move(v));
        }
    }
    ~BareScene() {
        // The vehicles go first, as they refer to the bodies. Both are freed before the world,
        // which must not be left with pointers to them.
        for (auto& v : vehicles) world.removeVehicle(v.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(ground.get());
    }
    void step() {
        for (int i = 0; i < kCars; ++i) {
            btRaycastVehicle& v = *vehicles[size_t(i)];
            // Rear drive, held near the same steady speed as ours.
            const float speed = v.getCurrentSpeedKmHour() / 3.6f;
            // A plain on/off governor in m/s: at 11.9 each rear wheel gets 3000 N, at 12.1 none.
            // The zero has to be written too, because a wheel keeps its last engine force until it
            // is set again.
            const float force = speed < 12 ? 3000.0f : 0.0f;
            v.applyEngineForce(force, 2);
            v.applyEngineForce(force, 3);
            v.setSteeringValue(math::radians(20.0f * steerOf(i)), 0);
            v.setSteeringValue(math::radians(20.0f * steerOf(i)), 1);
        }
        world.stepSimulation(GameTime::kFixedStep, 0, GameTime::kFixedStep);
    }
};

// One scene serves the whole run: it is warmed up untimed, then each iteration advances it by a
// single step, so the timed steps carry on from one another. With allocationsFail, one allocation
// in any timed step turns the result into an error.
template <class Scene>
void runCars(benchmark::State& state, bool allocationsFail) {
    StaticState::resetAll();
    Log::setEcho(false);
    Scene scene;
    for (int i = 0; i < kWarmup; ++i) scene.step();
    const bool trace = std::getenv("FORMSHIFT_ALLOC_TRACE") != nullptr;
    uint64_t allocs = 0, steps = 0;
    for (auto _ : state) {
        // Tracing is on only around the measured step, so a debugger stopping on traced
        // allocations does not see the warm-up or the reporting below.
        bench::setAllocationTrace(trace);
        const uint64_t before = physicsbench::allHeapAllocations();
        scene.step();
        allocs += physicsbench::allHeapAllocations() - before;
        bench::setAllocationTrace(false);
        ++steps;
    }
    // The floor of 1 avoids dividing zero by zero if the loop never ran.
    state.counters["allocs/step"] = double(allocs) / double(std::max<uint64_t>(1, steps));
    if (allocationsFail && allocs > 0) {
        const std::string what = std::to_string(allocs) + " heap allocations in " + std::to_string(steps) + " steps";
        state.SkipWithError(what.c_str());
    }
}

// Ours fails on a heap allocation in a steady step; bare Bullet is only the yardstick.
void Cars40_Ours(benchmark::State& state) { runCars<OurScene>(state, true); }
void Cars40_BareBullet(benchmark::State& state) { runCars<BareScene>(state, false); }

// Only the rig's late step runs in the loop. The world is not ticked there, so the car stays where
// the warm-up left it and the camera keeps working against a target that stands still.
void CameraLateFrame(benchmark::State& state) {
    StaticState::resetAll();
    Log::setEcho(false);
    OurScene scene;
    scene.addRig();
    for (int i = 0; i < kWarmup; ++i) scene.step();
    uint64_t allocs = 0, frames = 0;
    for (auto _ : state) {
        const uint64_t before = physicsbench::allHeapAllocations();
        scene.rig->onLateFrame();
        allocs += physicsbench::allHeapAllocations() - before;
        ++frames;
    }
    state.counters["allocs/frame"] = double(allocs) / double(std::max<uint64_t>(1, frames));
}
} // namespace

BENCHMARK(Cars40_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(Cars40_BareBullet)->Unit(benchmark::kMicrosecond);
BENCHMARK(CameraLateFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // Goes in before a scene can allocate through Bullet, so both kinds of car scene are counted
    // from their construction on.
    physicsbench::installBulletAllocationCounter();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
