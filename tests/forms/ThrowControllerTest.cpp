// The axe thrower: the fire press and its recall 2 s later whatever the aim did meanwhile,
// the throw through the animation's release event, the recall that takes 0.67 s from any
// distance and ends in the hand, `walking` that keeps the character from aiming, the axe
// that bursts where it lands, and the walk relative to the camera that stops while aiming.
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "combat/Register.h"
#include "combat/WeaponScript.h"
#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationControllerAsset.h"
#include "engine/anim/Register.h"
#include "engine/core/EngineOptions.h"
#include "engine/input/Input.h"
#include "engine/kits/Register.h"
#include "engine/kits/orbit/OrbitCameraRig.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "forms/Register.h"
#include "forms/axe/MovementInput.h"
#include "forms/axe/ThrowController.h"
#include "tests/physics/PhysicsFixture.h"

using namespace engine;

namespace {

/// The character's controller: "throw" plays a 0.5 s swing that lets go at 0.3 s.
constexpr const char* kController = R"({
  "controller": "thrower",
  "parameters": [ {"name": "aiming", "type": "bool"}, {"name": "pulling", "type": "bool"},
                  {"name": "running", "type": "bool"}, {"name": "throw", "type": "trigger"} ],
  "layers": [ { "name": "Base", "default": "idle",
    "states": [ {"name": "idle"}, {"name": "aim"},
                {"name": "throw", "clip": {"length": 0.5, "tracks": [],
                                           "events": [{"time": 0.3, "operation": "WeaponThrow"}]}} ],
    "transitions": [ {"from": "any", "to": "throw", "conditions": [{"parameter": "throw"}]},
                     {"from": "idle", "to": "aim", "conditions": [{"parameter": "aiming", "mode": "true"}]},
                     {"from": "aim", "to": "idle", "conditions": [{"parameter": "aiming", "mode": "false"}]},
                     {"from": "throw", "to": "idle", "exitTime": 1} ] } ]
})";

class Thrower : public physicstest::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        registerAnimComponents();
        registerKitsComponents();
        registerCombatComponents();
        registerFormsComponents();
        EngineOptions options;
        options.headless = true;
        installAnim(*world, options);
        installKits(*world, options);
        Input::reset();
        ground();

        SceneObject& cam = world->createObject("Camera");
        cam.setTag("MainCamera");
        cam.addComponent<Camera>();
        rig = &cam.addComponent<OrbitCameraRig>();
        rig->followSpeed = 0;
        rig->tilt = 0;
        rig->collisionMask = LayerMask::none();

        hero = &world->createObject("Hero");
        hero->setPosition(Vec3(0, 1, 0));
        hero->addComponent<CharacterController>();
        auto& anim = hero->addComponent<AnimationController>();
        std::string error;
        anim.setController(AnimationControllerAsset::fromJson(nlohmann::json::parse(kController), "thrower", error));
        EXPECT_EQ(error, "");
        animator = &anim;
        walk = &hero->addComponent<MovementInput>();
        thrower = &hero->addComponent<ThrowController>();
        thrower->walking = false; // what the arena's content sets

        hand = &world->createObject("Hand", hero);
        hand->setLocalPosition(Vec3(0.4f, 0.3f, 0.3f));
        axe = &world->createObject("Axe", hand);
        axe->setLocalPosition(Vec3(0, 0.1f, 0.05f));
        axe->setLocalEulerAngles(Vec3(10, 0, 0));
        axeBody = &axe->addComponent<RigidBody>();
        axeBody->isKinematic = true;
        axeBody->useGravity = false; // the recall tests place the axe by hand
        axe->addComponent<BoxCollider>().size = Vec3(0.1f, 0.6f, 0.3f);
        burst = &world->createObject("Burst", axe);
        script = &axe->addComponent<WeaponScript>();
        script->rotationSpeed = 720;
        script->explosion = Ref<SceneObject>(burst);
        trail = &axe->addComponent<TrailRenderer>();
        trail->emitting = false;

        SceneObject& curve = world->createObject("CurvePoint", hero);
        curve.setLocalPosition(Vec3(3, 2, 2));
        SceneObject& axecam = world->createObject("AxeCam", hero);
        axecam.setLocalPosition(Vec3(0.6f, 0.6f, 0));
        controls = &world->createObject("OtherControls");
        aimButton = &world->createObject("AimButton");
        SceneObject& canvas = world->createObject("Reticle");
        reticle = &canvas.addComponent<UiImage>();

        auto particles = [&](const char* name) {
            auto& p = world->createObject(name).addComponent<ParticleSystem>();
            p.playOnEnable = false;
            return Ref<ParticleSystem>(&p);
        };
        thrower->weapon = Ref<SceneObject>(axe);
        thrower->hand = Ref<SceneObject>(hand);
        thrower->curvePoint = Ref<SceneObject>(&curve);
        thrower->playercamera = Ref<SceneObject>(&cam);
        thrower->axecam = Ref<SceneObject>(&axecam);
        thrower->othercontrols = Ref<SceneObject>(controls);
        thrower->aimbtn = Ref<SceneObject>(aimButton);
        thrower->explosion = Ref<SceneObject>(burst);
        thrower->reticle = Ref<UiImage>(reticle);
        thrower->trailRenderer = Ref<TrailRenderer>(trail);
        thrower->glowParticle = particles("Glow");
        thrower->catchParticle = particles("Catch");
        thrower->trailParticle = particles("TrailSparks");
        rig->followTarget = Ref<SceneObject>(hero);
        step();
    }
    void TearDown() override {
        Input::reset();
        PhysicsFixture::TearDown();
    }
    /// Frames until `done` holds; the game time they took (s), or infinity after `limit` s.
    template <class F>
    float until(F done, float limit = 10) {
        float t = 0;
        while (!done()) {
            step();
            t += 0.02f;
            if (t > limit) return std::numeric_limits<float>::infinity();
        }
        return t;
    }
    /// Aims (the toggle, then a frame), fires, and lets the swing release the axe.
    void aimAndThrow() {
        thrower->throwaxe();
        step();
        thrower->throwaxe1();
        ASSERT_LT(until([&] { return !thrower->hasWeapon; }, 1.0f), 1.0f) << "the swing never let go";
    }

    SceneObject* hero = nullptr;
    SceneObject* hand = nullptr;
    SceneObject* axe = nullptr;
    SceneObject* burst = nullptr;
    SceneObject* controls = nullptr;
    SceneObject* aimButton = nullptr;
    RigidBody* axeBody = nullptr;
    WeaponScript* script = nullptr;
    TrailRenderer* trail = nullptr;
    UiImage* reticle = nullptr;
    AnimationController* animator = nullptr;
    MovementInput* walk = nullptr;
    ThrowController* thrower = nullptr;
    OrbitCameraRig* rig = nullptr;
};

} // namespace

TEST_F(Thrower, AimModeHidesTheOtherControlsShowsTheReticleAndLiftsTheCamera) {
    EXPECT_FLOAT_EQ(reticle->alpha(), 0); // hidden at the first frame
    EXPECT_FALSE(burst->activeSelf());
    thrower->throwaxe();
    simulate(0.5f);
    EXPECT_TRUE(thrower->aiming);
    EXPECT_TRUE(animator->getBool("aiming"));
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_NEAR(reticle->alpha(), 1, 0.01f); // each frame's fade closes on it
    EXPECT_FLOAT_EQ(rig->minTilt, 45);
    EXPECT_EQ(rig->followTarget.get(), thrower->axecam.get()); // 0.3 s after aiming began
    thrower->throwaxe();
    simulate(0.5f);
    EXPECT_FALSE(thrower->aiming);
    EXPECT_TRUE(controls->activeSelf());
    EXPECT_NEAR(reticle->alpha(), 0, 0.01f);
    EXPECT_FLOAT_EQ(rig->minTilt, 30);
    EXPECT_EQ(rig->followTarget.get(), hero);
}

TEST_F(Thrower, FireWhileNotAimingWaitsForTheAimAndTheRecallStillComesTwoSecondsAfterThePress) {
    aimButton->setActive(false); // the content hides it with the press
    thrower->throwaxe1();
    simulate(1.9f);
    EXPECT_TRUE(thrower->hasWeapon);
    EXPECT_TRUE(thrower->throwit2); // still asked for
    EXPECT_FALSE(thrower->pull);
    EXPECT_FALSE(animator->isInState(0, "throw"));
    simulate(0.14f);
    EXPECT_TRUE(thrower->pull); // 2 s after the press, with the axe still in the hand
    EXPECT_TRUE(aimButton->activeSelf());
    EXPECT_FALSE(thrower->pulling);

    thrower->throwaxe(); // aiming now: the waiting throw is taken at once
    step();
    EXPECT_FALSE(thrower->throwit2);
    step(); // the character's animation, which ran before the thrower, swings in the next frame
    EXPECT_TRUE(animator->isInState(0, "throw"));
}

TEST_F(Thrower, AReleaseLaterThanTwoSecondsStartsTheRecallInTheNextFrame) {
    thrower->throwaxe1();
    simulate(2.5f); // the recall was asked for at 2 s; the axe is still in the hand
    ASSERT_TRUE(thrower->pull);
    thrower->throwaxe();
    const float swing = until([&] { return !thrower->hasWeapon; }, 1.0f);
    ASSERT_LT(swing, 1.0f);
    EXPECT_FALSE(thrower->pulling); // the release frame itself throws
    EXPECT_TRUE(script->activated);
    step();
    EXPECT_TRUE(thrower->pulling);
    EXPECT_TRUE(thrower->throwit); // the aim stays on through the recall: the next THROW throws
    EXPECT_FALSE(thrower->pull);
}

TEST_F(Thrower, TheThrowFliesAtThePointUnderTheReticleAndSpins) {
    rig->yaw = 90; // the camera looks along +x, at a wall 15 m off
    box("Wall", Vec3(15.5f, 1, 0), Vec3(1, 20, 20));
    step();
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const Vec3 from = cam->transform().position(), f = cam->transform().forward();
    const Vec3 aimed = from + f * ((15.0f - from.x) / f.x); // where the view's centre meets the wall
    aimAndThrow();
    EXPECT_EQ(axe->parent(), nullptr);
    EXPECT_FALSE(axeBody->isKinematic);
    EXPECT_EQ(axeBody->collisionDetection, CollisionDetection::Continuous);
    EXPECT_TRUE(trail->emitting);
    EXPECT_FALSE(thrower->aiming); // the release ends the aim
    simulate(0.1f);
    EXPECT_NEAR(glm::length(axeBody->velocity()), 30, 1.0f); // 30 N·s on 1 kg
    EXPECT_GT(axeBody->velocity().x, 25);
    ASSERT_LT(until([&] { return burst->activeSelf(); }, 2.0f), 2.0f) << "it never struck the wall";
    EXPECT_LT(glm::length(axe->position() - aimed), 0.8f) // within the axe's own length
        << "struck at " << axe->position().x << ", " << axe->position().y << ", " << axe->position().z;
}

namespace {
class RecallDistance : public Thrower, public ::testing::WithParamInterface<float> {};
} // namespace

TEST_P(RecallDistance, TakesTwoThirdsOfASecondFromAnyDistanceAndEndsInTheHand) {
    aimAndThrow();
    step();
    axeBody->setVelocity(Vec3(0, 0, 0));
    axe->setPosition(Vec3(0, 1, GetParam()));
    thrower->pullaxe();
    step();
    ASSERT_TRUE(thrower->pulling);
    EXPECT_TRUE(axeBody->isKinematic);
    hero->setPosition(Vec3(1, 1, 0)); // the hand moves: the curve's end follows it
    const float recall = until([&] { return thrower->hasWeapon; });
    EXPECT_NEAR(recall, 0.68f, 0.021f); // 1 / 1.5 s, whole frames
    EXPECT_EQ(axe->parent(), hand);
    EXPECT_NEAR(glm::length(axe->localPosition() - Vec3(0, 0.1f, 0.05f)), 0, 1e-4f);
    EXPECT_NEAR(axe->localEulerAngles().x, 10, 1e-3f);
    EXPECT_FALSE(script->activated);
    EXPECT_FALSE(thrower->pulling);
    EXPECT_FLOAT_EQ(thrower->returnTime, 0);
    EXPECT_FALSE(trail->emitting);
}

INSTANTIATE_TEST_SUITE_P(Distances, RecallDistance, ::testing::Values(2.0f, 40.0f, 400.0f),
                         [](const auto& info) { return "z" + std::to_string(int(info.param)); });

TEST_F(Thrower, TheRecallCurveRunsFromWhereItStartedThroughTheControlPointToTheHand) {
    const Vec3 p0(0, 0, 10), p1(4, 6, 5), p2(0, 2, 0);
    EXPECT_EQ(ThrowController::GetQuadraticCurvePoint(0, p0, p1, p2), p0);
    EXPECT_EQ(ThrowController::GetQuadraticCurvePoint(1, p0, p1, p2), p2);
    const Vec3 mid = ThrowController::GetQuadraticCurvePoint(0.5f, p0, p1, p2);
    EXPECT_NEAR(glm::length(mid - (0.25f * p0 + 0.5f * p1 + 0.25f * p2)), 0, 1e-5f);
}

TEST_F(Thrower, WalkingKeepsTheCharacterFromAimingSoNothingIsThrown) {
    thrower->walking = true;
    thrower->throwaxe();
    thrower->throwaxe1();
    simulate(3.0f);
    EXPECT_FALSE(thrower->aiming);
    EXPECT_FLOAT_EQ(reticle->alpha(), 0);
    EXPECT_TRUE(thrower->hasWeapon);
    EXPECT_TRUE(thrower->throwit2); // asked for, never started
    EXPECT_TRUE(thrower->pull);     // the recall request waits for an axe that never left
    EXPECT_EQ(axe->parent(), hand);
}

TEST_F(Thrower, TheAxeStopsAndBurstsWhereItHits) {
    box("Target", Vec3(0, 1.7f, 6), Vec3(4, 4, 0.5f));
    step();
    aimAndThrow();
    simulate(0.6f);
    EXPECT_FALSE(script->activated);
    EXPECT_TRUE(burst->activeSelf());
    EXPECT_LT(axe->position().z, 6.0f);
    thrower->pullaxe(); // called back: the burst goes once the axe is in the hand
    until([&] { return thrower->hasWeapon; });
    step();
    EXPECT_FALSE(burst->activeSelf());
}

namespace {
struct WalkCase {
    const char* name;
    bool aim, block;
    float expectedX; ///< metres walked along +x in 1 s of full stick, camera looking along +x
};
class CameraRelativeWalk : public Thrower, public ::testing::WithParamInterface<WalkCase> {};
} // namespace

TEST_P(CameraRelativeWalk, WalksWhereTheCameraLooksUnlessAimingOrBlocked) {
    const WalkCase& c = GetParam();
    rig->yaw = 90;
    walk->blockRotationPlayer = c.block;
    if (c.aim) thrower->throwaxe();
    step();
    const Vec3 start = hero->position();
    Input::setAxisOverride("Vertical", 1);
    simulate(1.0f);
    EXPECT_NEAR(hero->position().x - start.x, c.expectedX, 0.1f);
    EXPECT_NEAR(hero->position().z - start.z, 0, 0.05f);
    EXPECT_EQ(animator->getBool("running"), c.expectedX > 0); // the legs move only when it walks
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraRelativeWalk,
                         ::testing::Values(WalkCase{"walks", false, false, 3.0f},
                                           WalkCase{"aiming_stands", true, false, 0},
                                           WalkCase{"blocked_stands", false, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });
