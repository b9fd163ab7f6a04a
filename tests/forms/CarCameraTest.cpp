// The follow camera: the view cycle, the hood and wheel views without mounts, the orbit
// drag, the top view, the smooth approach, the automatic change and the chase view.
#include <cmath>
#include <limits>

#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/kits/Register.h"
#include "engine/render/Camera.h"
#include "forms/Register.h"
#include "forms/vehicles/CarCamera.h"
#include "tests/physics/PhysicsFixture.h"

using namespace engine;

namespace {
// SetUp only registers components. The pointers stay null until a test calls build, so that call
// must come first.
class Follow : public physicstest::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        registerKitsComponents();
        registerFormsComponents();
    }
    void build(bool hood, bool wheel) {
        car = &world->createObject("Car");
        auto& rb = car->addComponent<RigidBody>();
        rb.useGravity = false;
        body = &rb;
        car->addComponent<BoxCollider>().size = Vec3(2, 1, 4);
        data = &car->addComponent<VehicleData>();
        if (hood) world->createObject("Hood", car).addComponent<HoodCameraMount>();
        if (wheel) world->createObject("WheelMount", car).addComponent<WheelCameraMount>();
        SceneObject& r = world->createObject("Rig");
        // The rig is switched off while its pivot, camera and follow component are put together,
        // so the component first becomes active with its pivot already assigned. The target is
        // given only after that.
        r.setActive(false);
        SceneObject& p = world->createObject("Pivot", &r);
        camObj = &world->createObject("Camera", &p);
        camObj->addComponent<Camera>();
        rig = &r.addComponent<CarCamera>();
        rig->pivot = Ref<SceneObject>(&p);
        r.setActive(true);
        rig->SetTarget(car);
    }
    // Measured along world axes, not the car's; the tests read -z as behind because the car is
    // never turned.
    Vec3 offset() const { return rig->object().position() - car->position(); }
    SceneObject* car = nullptr;
    RigidBody* body = nullptr;
    VehicleData* data = nullptr;
    SceneObject* camObj = nullptr;
    CarCamera* rig = nullptr;
};

struct CycleCase {
    const char* name;
    bool hoodOn, wheelOn, topOn, hoodMount, wheelMount;
    std::vector<int> modes; ///< after each ChangeCamera
};

class ViewCycle : public Follow, public ::testing::WithParamInterface<CycleCase> {};
} // namespace

TEST_P(ViewCycle, FollowsTheSixPositions) {
    const CycleCase& c = GetParam();
    build(c.hoodMount, c.wheelMount);
    rig->useHoodCameraMode = c.hoodOn;
    rig->useWheelCameraMode = c.wheelOn;
    rig->useTopCameraMode = c.topOn;
    std::vector<int> seen;
    // No frame runs between presses, so each recorded mode is the direct result of ChangeCamera.
    for (size_t i = 0; i < c.modes.size(); ++i) {
        rig->ChangeCamera();
        seen.push_back(rig->cameraMode);
    }
    EXPECT_EQ(seen, c.modes);
}

using M = CarCamera;
// With everything available, TOP holds for three presses before TPS, and the seventh press is back
// at FPS. With the top view off, WHEEL stays for two extra presses instead. A missing hood mount
// makes the first press land on WHEEL, and with neither mount it lands on TOP.
INSTANTIATE_TEST_SUITE_P(
    FlagsAndMounts, ViewCycle,
    ::testing::Values(CycleCase{"AllViews", true, true, true, true, true, {M::FPS, M::WHEEL, M::TOP, M::TOP, M::TOP, M::TPS, M::FPS}},
                      CycleCase{"NoTop", true, true, false, true, true, {M::FPS, M::WHEEL, M::WHEEL, M::WHEEL, M::TPS}},
                      CycleCase{"EveryViewOff", false, false, false, true, true, {M::TPS, M::TPS, M::TPS, M::TPS, M::TPS, M::TPS}},
                      CycleCase{"NoHoodMount", true, true, false, false, true, {M::WHEEL, M::WHEEL, M::WHEEL, M::TPS}},
                      CycleCase{"NoMounts", true, true, true, false, false, {M::TOP, M::TOP, M::TOP, M::TPS, M::TOP}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Follow, AHoodOrWheelViewWithoutItsMountIsRefusedAndTheViewStays) {
    build(false, false);
    step(2);
    const Vec3 before = rig->object().position();
    // Cleared so that the two lines counted below come from the two refused changes, one each, and
    // not from the setup.
    Log::clear();
    rig->ChangeCameraMode(CarCamera::FPS);
    rig->ChangeCameraMode(CarCamera::WHEEL);
    step();
    EXPECT_EQ(rig->cameraMode, CarCamera::TPS);
    EXPECT_EQ(rig->object().parent(), nullptr);
    EXPECT_EQ(Log::lines().size(), 2u);
    EXPECT_NEAR(glm::distance(rig->object().position(), before), 0, 1e-3);
}

TEST_F(Follow, TheHoodViewRidesOnItsMount) {
    build(true, true);
    rig->ChangeCameraMode(CarCamera::FPS);
    step();
    // Must be an ASSERT, since the next line dereferences the parent.
    ASSERT_NE(rig->object().parent(), nullptr);
    EXPECT_EQ(rig->object().parent()->name(), "Hood");
    EXPECT_FLOAT_EQ(rig->targetFieldOfView, rig->hoodCameraFOV);
}

TEST_F(Follow, DragGainsAndThePitchClamp) {
    build(false, false);
    // A horizontal drag of 100 adds 15 degrees, a gain of 0.15; a vertical one subtracts 10, a
    // gain of 0.1. The further 200 would bring orbitY to -30, but it is held at -20 once ORBIT has
    // run.
    rig->OnDrag(Vec2(100, 0));
    EXPECT_NEAR(rig->orbitX, 15.0f, 1e-4);
    rig->OnDrag(Vec2(0, 100));
    EXPECT_NEAR(rig->orbitY, -10.0f, 1e-4);
    rig->OnDrag(Vec2(0, 200));
    rig->ORBIT();
    EXPECT_NEAR(rig->orbitY, -20.0f, 1e-4);
}

TEST_F(Follow, TheTopViewAtSpeedFifty) {
    build(false, false);
    rig->setPlayerSpeed(50);
    // Called directly, without a frame or a change to TOP mode, so the numbers below come from the
    // speed just set.
    rig->TOPStep();
    EXPECT_NEAR(rig->distance(), 5.0f, 1e-4);
    EXPECT_NEAR(rig->thisCam->orthographicSize, 15.0f, 1e-4);
    EXPECT_NEAR(rig->pivot->localPosition().z, -100.0f, 1e-4);
}

TEST_F(Follow, TheSmoothApproachRefusesDegenerateInput) {
    build(false, false);
    step();
    rig->object().setPosition(Vec3(3, 4, 5));
    const Vec3 here(3, 4, 5), p(1, 1, 1), q(2, 2, 2), t(4, 4, 4);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case { Vec3 p, q, t; float d; };
    // Each case spoils a single argument: a zero, NaN or infinite d, or one zero vector. A refusal
    // shows as the rig's current position coming back unchanged.
    for (const Case& c : {Case{p, q, t, 0}, Case{p, q, t, nan}, Case{p, q, t, inf}, Case{Vec3(0), q, t, 1},
                          Case{p, Vec3(0), t, 1}, Case{p, q, Vec3(0), 1}})
        EXPECT_EQ(rig->SmoothApproach(c.p, c.q, c.t, c.d), here);
    // The same vectors with a valid d must move, which proves that the refusals above are not just
    // a function that never moves.
    EXPECT_NE(rig->SmoothApproach(p, q, t, 1), here);
    GameTime::setScale(0);
    EXPECT_EQ(rig->SmoothApproach(p, q, t, 1), here);
    // The scale is set through a static call, so it is put back for whatever runs next. The EXPECT
    // before it does not end the test on failure, so this line is still reached.
    GameTime::setScale(1);
}

TEST_F(Follow, TheAutomaticChangeFiresOnlyAfterMoreThanTenSeconds) {
    build(true, true);
    rig->useAutoChangeCamera = true;
    // 0.25 is exact in binary, so 40 frames add up to 10 s without rounding and test the strict
    // limit; one more frame makes 10.25 s.
    step(40, 0.25f); // exactly 10 s
    EXPECT_EQ(rig->cameraMode, CarCamera::TPS);
    step(1, 0.25f);
    EXPECT_EQ(rig->cameraMode, CarCamera::FPS);
}

TEST_F(Follow, TheChaseViewAtRest) {
    build(false, false);
    step();
    const Vec3 o = offset();
    EXPECT_NEAR(o.x, 0, 1e-3);
    EXPECT_NEAR(o.y, 2, 1e-3);
    EXPECT_NEAR(o.z, -6, 1e-3);
    EXPECT_NEAR(rig->object().eulerAngles().x, 7.0f, 0.05f);
    EXPECT_NEAR(rig->targetFieldOfView, 55.0f, 1e-3);
}

TEST_F(Follow, TheChaseViewComesCloserAtAHundred) {
    build(false, false);
    step();
    // 100 km/h in metres per second, about 27.8. The expected factor of 0.75 scales the whole
    // resting view: height 2 becomes 1.5, distance 6 becomes 4.5 and pitch 7 becomes 5.25.
    body->setVelocity(Vec3(0, 0, 100.0f / 3.6f));
    step();
    const Vec3 o = offset();
    EXPECT_NEAR(o.y, 1.5f, 1e-2);
    EXPECT_NEAR(o.z, -4.5f, 1e-2);
    EXPECT_NEAR(rig->speedFactor(), 0.75f, 1e-3);
    EXPECT_NEAR(rig->object().eulerAngles().x, 5.25f, 0.05f);
}

struct TiltCase { float sideways, tilt, roll, drift; };
class Tilt : public Follow, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(Tilt, LeansIntoSlides) {
    const TiltCase& c = GetParam();
    build(false, false);
    step();
    body->setVelocity(Vec3(c.sideways, 0, 0));
    step(2);
    EXPECT_NEAR(rig->tiltAngle(), c.tilt, 1e-2);
    float roll = rig->object().eulerAngles().z;
    // Euler angles come back in 0 to 360, so a small negative roll would read as nearly a full
    // turn; -15 would arrive as 345.
    if (roll > 180) roll -= 360;
    EXPECT_NEAR(roll, c.roll, 0.05f);
    // The camera drifts toward tilt / 10, eased at frame time x 3.
    EXPECT_LT(camObj->localPosition().x / c.drift, 0.5f);
    // Dividing by the expected drift above makes one check serve either sign: less than half the
    // way is covered after two frames. These 200 frames let the easing settle.
    step(200);
    EXPECT_NEAR(camObj->localPosition().x, c.drift, 0.05f);
}

// The tilt is -0.6 times the sideways speed, limited to 30: 25 gives -15, 50 gives -30, and 80
// would give -48 but stays at -30. The roll has the opposite sign and is already at 15 in the
// first case. The drift is a tenth of the tilt.
INSTANTIATE_TEST_SUITE_P(Sideways, Tilt,
                         ::testing::Values(TiltCase{25, -15, 15, -1.5f}, TiltCase{50, -30, 15, -3.0f},
                                           TiltCase{80, -30, 15, -3.0f}));

TEST_F(Follow, ADirectionChangeResetsTheOrbitAndWatchesFromTheFront) {
    build(false, false);
    // Nonzero values, so that the reset to 0 can be seen.
    rig->orbitX = 30;
    rig->orbitY = 10;
    data->direction = -1;
    step(); // within the first second: at once
    EXPECT_EQ(rig->orbitX, 0.0f);
    EXPECT_EQ(rig->orbitY, 0.0f);
    // The resting view sits at z = -6, so +6 is the same distance on the other side of the car.
    EXPECT_NEAR(offset().z, 6.0f, 1e-2);
}

TEST_F(Follow, AnObstacleBetweenPullsTheRigInFrontOfIt) {
    build(false, false);
    box("Wall", Vec3(0, 1, -3), Vec3(10, 6, 0.2f)); // its near face at z = -2.9
    step();
    // At rest the rig would stand at z = -6, beyond the wall. It ends up 0.2 short of the near
    // face, on the car's side.
    EXPECT_NEAR(rig->object().position().z, -2.7f, 0.02f);
    EXPECT_GT(rig->object().position().z, -2.9f);
}
