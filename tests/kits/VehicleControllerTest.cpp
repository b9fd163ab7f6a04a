// Driving on the raycast vehicle: the car accelerates, brakes to a stop and turns wider as
// it goes faster; the tank turns on the spot; the flying car climbs, hovers and lands; the
// speed and the two flags; nothing passes through a wall at full speed; the engine sound
// hears the revolutions, the load and the gears; the vehicle the player drives.
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "tests/support/EnumByName.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/EngineSound.h"
#include "engine/audio/Register.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/kits/Register.h"
#include "engine/kits/vehicle/VehicleController.h"
#include "engine/physics/VehicleBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/physics/PhysicsFixture.h"

using namespace engine;

namespace {
class Driving : public physicstest::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        registerKitsComponents();
        box("Ground", Vec3(0, -0.5f, 0), Vec3(2000, 1, 2000));
    }
    void TearDown() override {
        Input::reset();
        PhysicsFixture::TearDown();
    }
    VehicleController& vehicle(const std::string& kind, float mass = 1200) {
        VehicleController& vc = unsettled(kind, Vec3(0, 0.3f, 0), mass);
        car = &vc;
        simulate(1.0f); // settle on the springs
        return vc;
    }
    VehicleController& unsettled(const std::string& kind, Vec3 at, float mass = 1200) {
        SceneObject& o = world->createObject(kind);
        o.setPosition(at);
        auto& rb = o.addComponent<RigidBody>();
        rb.mass = mass;
        rb.collisionDetection = CollisionDetection::Continuous;
        auto& bc = o.addComponent<BoxCollider>();
        bc.size = Vec3(1.8f, 0.6f, 4.0f);
        bc.center = Vec3(0, 0.8f, 0);
        auto& vc = o.addComponent<VehicleController>();
        vc.kind = enumByName<VehicleKind>(kind);
        vc.wheelPositions = {Vec3(-0.95f, 0.75f, 1.3f), Vec3(0.95f, 0.75f, 1.3f), Vec3(-0.95f, 0.75f, -1.3f),
                             Vec3(0.95f, 0.75f, -1.3f)};
        if (kind == "tank") vc.drive = WheelDrive::All;
        return vc;
    }
    /// Settles the cars for 1 s, then drives them flat out for 2 s: how far the first went (m).
    float run(std::initializer_list<VehicleController*> cars) {
        for (VehicleController* v : cars) {
            v->controlEnabled = false;
            v->setDriveInput(0, 0);
        }
        simulate(1.0f);
        const float z = (*cars.begin())->object().position().z;
        for (VehicleController* v : cars) v->setDriveInput(1, 0);
        simulate(2.0f);
        return (*cars.begin())->object().position().z - z;
    }
    void drive(float pedal, float steer, float seconds, float lift = 0) {
        car->controlEnabled = false;
        car->setDriveInput(pedal, steer, lift);
        simulate(seconds);
    }
    /// Holds a speed with the pedal while steering fully; returns the turn radius (m).
    float radiusAt(float target) {
        car->controlEnabled = false;
        float yaw0 = 0, t0 = 0;
        for (int i = 0; i < 600; ++i) {
            const float v = car->speed();
            car->setDriveInput(std::clamp((target - v) * 0.8f, -1.0f, 1.0f), 1.0f);
            step();
            if (i == 400) yaw0 = yaw(), t0 = 0;
            if (i > 400) t0 += 0.02f;
        }
        float turned = std::fmod(yaw() - yaw0 + 720.0f, 360.0f);
        const float rate = math::radians(turned) / t0;
        return std::abs(car->speed()) / rate;
    }
    float yaw() const { return car->object().eulerAngles().y; }
    VehicleController* car = nullptr;
};
} // namespace

TEST_F(Driving, CarAcceleratesThroughTheGearsAndBrakesToAStop) {
    vehicle("car");
    EXPECT_NEAR(car->speed(), 0.0f, 0.05f);
    EXPECT_EQ(car->object().component<VehicleBody>()->groundedWheels(), 4);
    drive(1, 0, 5);
    EXPECT_GT(car->speed(), 20.0f);
    EXPECT_LE(car->speed(), car->topSpeed + 0.5f);
    EXPECT_GT(car->gear(), 1);
    EXPECT_GT(car->rpm(), car->idleRpm);
    EXPECT_NEAR(car->object().position().x, 0.0f, 0.5f); // straight ahead
    EXPECT_GT(car->object().position().z, 40.0f);

    const float z = car->object().position().z;
    // The pedal back brakes first, down to a stop.
    float t = 0;
    for (; t < 10 && car->speed() > 0.5f; t += 0.02f) drive(-1, 0, 0.02f);
    EXPECT_LT(t, 5.0f);
    EXPECT_LT(car->object().position().z - z, 80.0f);
    drive(0, 0, 2); // released, it stays stopped
    EXPECT_LT(std::abs(car->speed()), 0.5f);
    drive(-1, 0, 2); // then backs up
    EXPECT_LT(car->speed(), -2.0f);
    EXPECT_EQ(car->gear(), -1);
}

TEST_F(Driving, CarTurnsRightWithARadiusThatGrowsWithSpeed) {
    vehicle("car");
    const float slow = radiusAt(5);
    EXPECT_GT(yaw(), -1e9f);
    car->object().setPosition(Vec3(0, 0.3f, 0));
    const float fast = radiusAt(22);
    EXPECT_GT(slow, 2.0f);
    EXPECT_LT(slow, 15.0f);
    EXPECT_GT(fast, slow * 2.5f);
}

TEST_F(Driving, SteeringRightTurnsTowardPlusX) {
    vehicle("car");
    drive(0.6f, 1, 2);
    EXPECT_GT(car->object().position().x, 1.0f);
    const float y = std::fmod(yaw() + 360.0f, 360.0f);
    EXPECT_GT(y, 10.0f);
    EXPECT_LT(y, 180.0f);
}

TEST_F(Driving, TankTurnsOnTheSpot) {
    vehicle("tank", 8000);
    const Vec3 start = car->object().position();
    drive(0, 1, 2);
    const float y = std::fmod(yaw() + 360.0f, 360.0f);
    EXPECT_GT(y, 80.0f);
    EXPECT_LT(y, 160.0f);
    EXPECT_LT(glm::length(car->object().position() - start), 1.0f);
    drive(0, 0, 1);
    const float held = yaw();
    simulate(1);
    EXPECT_NEAR(yaw(), held, 2.0f); // stops turning when let go
}

TEST_F(Driving, FlyingCarTakesOffHoversAndLands) {
    vehicle("flying", 900);
    drive(0, 0, 0.5f, 1);
    EXPECT_TRUE(car->flying());
    simulate(2);
    const float high = car->object().position().y;
    EXPECT_GT(high, 8.0f);
    drive(0, 0, 2, 0); // hovers
    EXPECT_NEAR(car->object().position().y, high, 2.5f);
    drive(1, 0.5f, 2, 0); // flies ahead, banked into the turn
    EXPECT_GT(glm::length(car->object().position() - Vec3(0, car->object().position().y, 0)), 15.0f);
    drive(0, 0, 8, -1); // and lands on its wheels
    EXPECT_FALSE(car->flying());
    EXPECT_LT(car->object().position().y, 1.0f);
}

TEST_F(Driving, SpeedIsReadAndWrittenAndTheFlagsGateTheDrive) {
    vehicle("car");
    car->setSpeed(12);
    EXPECT_NEAR(car->speed(), 12.0f, 0.01f);
    simulate(0.2f);
    EXPECT_GT(car->speed(), 10.0f);

    car->setSpeed(0);
    car->engineRunning = false;
    drive(1, 0, 1);
    EXPECT_LT(std::abs(car->speed()), 0.5f);
    EXPECT_EQ(car->rpm(), 0.0f);

    car->engineRunning = true;
    car->controlEnabled = false;
    car->setDriveInput(0, 0);
    Input::setAxisOverride("Vertical", 1);
    simulate(1);
    EXPECT_LT(std::abs(car->speed()), 0.5f); // keys ignored while control is off
    car->controlEnabled = true;
    simulate(1);
    EXPECT_GT(car->speed(), 3.0f);
}

TEST_F(Driving, NothingDrivesThroughAWallAtFullSpeed) {
    box("Wall", Vec3(0, 2, 30), Vec3(20, 4, 0.1f));
    vehicle("car");
    car->setSpeed(60); // beyond top speed: 1.2 m a step
    drive(1, 0, 3);
    EXPECT_LT(car->object().position().z, 30.0f);
}

TEST_F(Driving, ACarPreparedAtLoadDrivesOnItsKeptBodyAsOneMadeInPlayAndAgainAfterHiding) {
    VehicleController& fresh = unsettled("car", Vec3(-10, 0.3f, 0));
    VehicleController& prepared = unsettled("car", Vec3(10, 0.3f, 0));
    SceneObject& o = prepared.object();
    o.setActive(false);
    physics->prepareInactive(o);
    prepared.prepare();
    RigidBody& rb = *o.component<RigidBody>();
    btRigidBody* kept = physics->keptBulletBody(rb);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(physics->bulletBody(rb), nullptr); // still out of play
    EXPECT_EQ(o.component<VehicleBody>()->wheelCount(), 4);
    kept->setUserPointer(this); // a body built anew would not carry it

    o.setActive(true);
    const float far = run({&prepared, &fresh});
    // The two drove side by side in the same steps.
    EXPECT_EQ(physics->bulletBody(rb), kept);
    EXPECT_EQ(kept->getUserPointer(), this);
    EXPECT_GT(far, 10.0f);
    EXPECT_NEAR(o.position().z, fresh.object().position().z, 0.05f);

    // Hidden and shown again from its start, it drives the same way on the wheels it had.
    o.setActive(false);
    step();
    o.setPositionAndRotation(Vec3(10, 0.3f, 0), Quat(1, 0, 0, 0));
    rb.setVelocity(Vec3(0));
    rb.setAngularVelocity(Vec3(0));
    o.setActive(true);
    EXPECT_NEAR(run({&prepared}), far, 0.05f);
    EXPECT_EQ(o.component<VehicleBody>()->groundedWheels(), 4);
}

TEST_F(Driving, WheelsFollowTheirBodyThroughDeactivation) {
    vehicle("car");
    drive(1, 0, 2);
    const float v = car->speed();
    car->object().setActive(false);
    car->object().setActive(true);
    simulate(0.1f);
    EXPECT_GT(car->speed(), v * 0.8f);
    EXPECT_EQ(car->object().component<VehicleBody>()->groundedWheels(), 4);
}

TEST_F(Driving, TheEngineSoundHearsRevolutionsLoadAndGears) {
    EngineOptions headless;
    headless.headless = true;
    installAudio(*world, headless);
    vehicle("car");
    auto& sound = world->createObject("EngineSound").addComponent<EngineSound>();
    sound.object().setParent(&car->object());
    sound.clip = AudioClip::silence(1.0f);
    car->engineSound = Ref<EngineSound>(sound);
    drive(0, 0, 0.5f);
    EXPECT_NEAR(sound.rpm(), 0.0f, 0.02f) << "idling at a standstill";
    EXPECT_EQ(sound.load(), 0.0f);

    // Flat out in first gear the revolutions climb with the speed, the engine pulling.
    car->setDriveInput(1, 0);
    float last = sound.rpm(), shiftedAt = -1;
    int gear = car->gear();
    for (int i = 0; i < 250 && shiftedAt < 0; ++i) {
        step();
        if (car->gear() != gear) {
            shiftedAt = car->speed();
            EXPECT_LT(sound.rpm(), last - 0.1f) << "the revolutions fall at the shift up";
            // The note glides down from the old revolutions; the dip takes it below the new.
            for (int k = 0; k < 5; ++k) step();
            EXPECT_LT(sound.currentPitch(), sound.pitchFor(sound.rpm())) << "the shift dips the note";
        } else {
            EXPECT_GE(sound.rpm(), last - 1e-3f) << "at " << car->speed() << " m/s";
            last = sound.rpm();
        }
    }
    ASSERT_GT(shiftedAt, 0.0f) << "it shifted up";
    EXPECT_EQ(sound.load(), 1.0f);
    EXPECT_TRUE(AudioMixer::get().playing(sound.engineVoice()));

    drive(0, 0, 0.5f); // off the pedal it coasts: over-run, no load
    EXPECT_EQ(sound.load(), 0.0f);
    EXPECT_GT(sound.rpm(), 0.05f);

    car->engineRunning = false; // a stopped engine is silent
    step();
    EXPECT_FALSE(AudioMixer::get().playing(sound.engineVoice()));
    car->engineRunning = true;
    step();
    EXPECT_TRUE(AudioMixer::get().playing(sound.engineVoice()));
}

TEST_F(Driving, ThePlayerDrivesTheLastVehicleSwitchedOnWithControl) {
    VehicleController& first = vehicle("car");
    first.object().setPosition(Vec3(10, 0.3f, 0));
    VehicleController& second = vehicle("tank", 8000);
    EXPECT_EQ(VehicleController::activePlayerVehicle(*world), &second);
    second.controlEnabled = false; // a vehicle out of the player's hands
    EXPECT_EQ(VehicleController::activePlayerVehicle(*world), &first);
    second.controlEnabled = true;
    second.object().setActive(false);
    EXPECT_EQ(VehicleController::activePlayerVehicle(*world), &first);
    first.object().setActive(false);
    second.object().setActive(true);
    EXPECT_EQ(VehicleController::activePlayerVehicle(*world), &second);
    second.object().setActive(false);
    EXPECT_EQ(VehicleController::activePlayerVehicle(*world), nullptr) << "walking";
}

namespace {

// The righting rule: on its roof or its side, or stuck with the pedal down and its wheels
// off the ground, for `rightAfter` seconds, a vehicle is put back on its wheels where it is.
struct RightingCase {
    const char* name;
    Vec3 euler;     ///< how it lies
    bool onABlock;  ///< high-centred on a block, wheels in the air, after driving up to it
    float pedal;
    bool righted;
};

class Righting : public Driving, public ::testing::WithParamInterface<RightingCase> {};

TEST_P(Righting, AVehicleLyingOverOrStuckIsPutBackOnItsWheels) {
    const RightingCase& c = GetParam();
    VehicleController& vc = unsettled("car", Vec3(0, 1.5f, 0));
    vc.controlEnabled = false;
    car = &vc;
    Vec3 start = vc.object().position();
    if (c.onABlock) {
        // Driven along the road, then thrown up onto a block that holds its wheels off the ground.
        drive(1, 0, 2.0f);
        start = vc.object().position();
        box("Block", start + Vec3(0, 0.45f, 10), Vec3(1.2f, 0.9f, 1.2f));
        vc.object().setPosition(start + Vec3(0, 0.5f, 10));
        vc.setSpeed(0);
    }
    vc.object().setEulerAngles(c.euler);
    vc.setDriveInput(c.pedal, 0);
    if (!c.onABlock) start = vc.object().position();
    float rightedAt = -1;
    for (int i = 0; i < 300 && rightedAt < 0; ++i) {
        step();
        if (Log::contains("righted: /car")) rightedAt = float(i + 1) * 0.02f;
    }
    if (!c.righted) {
        EXPECT_LT(rightedAt, 0) << "righted a car that needed nothing";
        return;
    }
    ASSERT_GT(rightedAt, 0) << "never righted";
    vc.setDriveInput(0, 0);
    EXPECT_GT(rightedAt, vc.rightAfter - 0.1f) << "righted before it had lain over for " << vc.rightAfter << " s";
    EXPECT_LT(rightedAt, vc.rightAfter + 1.5f);
    simulate(2.0f);
    EXPECT_GT(vc.object().up().y, 0.95f) << "not on its wheels";
    const Vec3 now = vc.object().position();
    // Lying over it is righted where it lay; stuck it goes back onto the road behind it.
    EXPECT_LT(glm::length(Vec2(now.x - start.x, now.z - start.z)), c.onABlock ? 6.0f : 4.0f) << "righted elsewhere";
    EXPECT_EQ(vc.overTime(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Driving, Righting,
                         ::testing::Values(RightingCase{"on_its_roof", Vec3(0, 30, 180), false, 0, true},
                                           RightingCase{"on_its_roof_pedal_down", Vec3(10, 200, 175), false, 1, true},
                                           RightingCase{"stuck_on_a_block", Vec3(0), true, 1, true},
                                           RightingCase{"on_a_block_pedal_off", Vec3(0), true, 0, false},
                                           RightingCase{"upright_and_parked", Vec3(0), false, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
