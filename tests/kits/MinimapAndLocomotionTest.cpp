/*
 * Runs the minimap controller and the character locomotion component in a small world and checks
 * where they leave their objects. Each test sets fields on a component, takes a first step, then
 * gives it a target or a stick value and advances time before comparing positions and angles. Both
 * fixtures share one setup, which registers the kit components before any are added. Most
 * locomotion tests turn input reading off and feed the stick directly; the last one goes through
 * the global axis overrides instead.
 */
#include <gtest/gtest.h>

#include "engine/core/Guard.h"
#include "engine/kits/Register.h"
#include "engine/kits/locomotion/CharacterLocomotion.h"
#include "engine/kits/minimap/MinimapController.h"
#include "tests/support/WorldFixture.h"

#include "engine/input/Input.h"

using namespace engine;

namespace {

class Minimap : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        registerKitsComponents();
    }
};

TEST_F(Minimap, KeepsTheMapCameraAboveTheTrackedFormLookingDown) {
    SceneObject& camera = world->createObject("MapCamera");
    SceneObject& marker = world->createObject("Marker");
    auto& map = world->createObject("Minimap").addComponent<MinimapController>();
    map.mapCamera = camera;
    map.marker = marker;
    map.height = 50;
    step();
    SceneObject& tank = world->createObject("tank");
    tank.setPosition(Vec3(10, 2, -4));
    tank.setEulerAngles(Vec3(0, 30, 0));
    map.setTarget(tank);
    // Read without a step in between, so setTarget itself has to move the camera. The height is
    // added to the target's own: 2 + 50 = 52.
    EXPECT_EQ(camera.position(), Vec3(10, 52, -4)); // placed at once

    tank.setPosition(Vec3(-3, 0, 8));
    step();
    EXPECT_EQ(camera.position(), Vec3(-3, 50, 8));
    EXPECT_NEAR(glm::dot(camera.forward(), Vec3(0, -1, 0)), 1.0f, 1e-5f);
    // The marker turns about z against the tank's yaw: a heading of 30 gives -30, which reads back
    // as 330.
    EXPECT_NEAR(marker.localEulerAngles().z, 330.0f, 1e-3f); // the arrow turns with the heading

    world->destroyNow(tank); // the tracked form is gone: the map holds still
    step();
    EXPECT_EQ(camera.position(), Vec3(-3, 50, 8));
}

class Locomotion : public Minimap {};

TEST_F(Locomotion, WalksTowardTheStickAtTheMultipliedSpeed) {
    SceneObject& dog = world->createObject("dog");
    auto& walk = dog.addComponent<CharacterLocomotion>();
    walk.useInput = false;
    walk.moveSpeed = 5;
    walk.turnSpeed = 10000; // turn at once
    walk.setMoveSpeedMultiplier(0.2f);
    step();
    walk.setMoveInput(Vec2(1, 0));
    simulate(1.0f);
    EXPECT_NEAR(dog.position().x, 1.0f, 0.03f); // 5 m/s x 0.2 for a second
    EXPECT_NEAR(dog.position().z, 0.0f, 1e-4f);
    EXPECT_NEAR(dog.eulerAngles().y, 90.0f, 0.01f);
    EXPECT_NEAR(glm::length(walk.velocity()), 1.0f, 1e-4f);

    walk.setMoveInput(Vec2(0, 0));
    const Vec3 stopped = dog.position();
    simulate(0.5f);
    // Exact equality: with the stick released there is no coasting.
    EXPECT_EQ(dog.position(), stopped);
}

TEST_F(Locomotion, TurnsAtABoundedRate) {
    SceneObject& dog = world->createObject("dog");
    auto& walk = dog.addComponent<CharacterLocomotion>();
    walk.useInput = false;
    // At 90 degrees per second a half turn takes two seconds, so after one second the yaw is
    // halfway. Both ways round are equally short, hence 90 or 270 is accepted.
    walk.turnSpeed = 90;
    step();
    walk.setMoveInput(Vec2(0, -1)); // straight back: a half turn
    simulate(1.0f);
    const float yaw = dog.eulerAngles().y;
    EXPECT_TRUE(std::abs(yaw - 90.0f) < 2.0f || std::abs(yaw - 270.0f) < 2.0f) << yaw;
}

TEST_F(Locomotion, SteeringTurnsWithXAndDrivesAlongTheFacingWithY) {
    SceneObject& tank = world->createObject("tank");
    auto& drive = tank.addComponent<CharacterLocomotion>();
    drive.useInput = false;
    drive.steering = true;
    drive.turnSpeed = 90;
    drive.moveSpeed = 2;
    step();
    drive.setMoveInput(Vec2(1, 0)); // turning on the spot
    simulate(1.0f);
    EXPECT_NEAR(tank.eulerAngles().y, 90.0f, 2.0f);
    EXPECT_NEAR(glm::length(tank.position()), 0.0f, 1e-5f);
    // Sets the heading to exactly 90, facing +x, so the small error left by the timed turn cannot
    // leak into the z check below. Half reverse at speed 2 for one second then gives x = -1.
    tank.setEulerAngles(Vec3(0, 90, 0));
    drive.setMoveInput(Vec2(0, -0.5f)); // half reverse
    simulate(1.0f);
    EXPECT_NEAR(tank.position().x, -1.0f, 0.03f);
    EXPECT_NEAR(tank.position().z, 0.0f, 1e-4f);
}

TEST_F(Locomotion, ReadsTheNamedAxesWhenDrivenByInput) {
    SceneObject& tank = world->createObject("tank");
    auto& walk = tank.addComponent<CharacterLocomotion>();
    walk.moveSpeed = 8;
    step();
    Input::setAxisOverride("Vertical", 1);
    simulate(0.5f);
    // The override is global state and would otherwise carry over into later tests.
    Input::clearAxisOverride("Vertical");
    EXPECT_NEAR(tank.position().z, 4.0f, 0.1f);
}

} // namespace
