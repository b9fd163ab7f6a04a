#include "engine/kits/locomotion/CharacterLocomotion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameTime.h"

#if __has_include("engine/input/Input.h")
#include "engine/input/Input.h"
#define LOCOMOTION_HAS_INPUT 1
#endif
#if __has_include("engine/anim/AnimationController.h")
#include "engine/anim/AnimationController.h"
#define LOCOMOTION_HAS_ANIM 1
#endif
#if __has_include("engine/physics/CharacterController.h")
#include "engine/physics/CharacterController.h"
#define LOCOMOTION_HAS_PHYSICS 1
#endif

namespace engine {

void CharacterLocomotion::describe(ClassBuilder<CharacterLocomotion>& c) {
    c.field("moveSpeed", &CharacterLocomotion::moveSpeed)
        .field("turnSpeed", &CharacterLocomotion::turnSpeed)
        .field("moveSpeedMultiplier", &CharacterLocomotion::moveSpeedMultiplier)
        .field("animSpeedMultiplier", &CharacterLocomotion::animSpeedMultiplier)
        .field("useInput", &CharacterLocomotion::useInput)
        .field("horizontalAxis", &CharacterLocomotion::horizontalAxis)
        .field("verticalAxis", &CharacterLocomotion::verticalAxis)
        .field("viewCamera", &CharacterLocomotion::viewCamera)
        .field("steering", &CharacterLocomotion::steering)
        .op("setMoveSpeedMultiplier", &CharacterLocomotion::setMoveSpeedMultiplier)
        .op("setAnimSpeedMultiplier", &CharacterLocomotion::setAnimSpeedMultiplier);
}

void CharacterLocomotion::setAnimSpeedMultiplier(float m) {
    animSpeedMultiplier = m;
    applyAnimSpeed();
}

void CharacterLocomotion::applyAnimSpeed() {
#ifdef LOCOMOTION_HAS_ANIM
    if (auto* anim = object().component<AnimationController>()) anim->setSpeed(animSpeedMultiplier);
#endif
}

void CharacterLocomotion::onActivate() { applyAnimSpeed(); }

void CharacterLocomotion::onFrame() {
    Vec2 stick = scripted_;
#ifdef LOCOMOTION_HAS_INPUT
    if (useInput) stick = Vec2(Input::axis(horizontalAxis), Input::axis(verticalAxis));
#endif
    const float dt = GameTime::frameTime();
    if (steering) {
        steer(stick, dt);
        return;
    }
    const float amount = std::min(1.0f, std::sqrt(stick.x * stick.x + stick.y * stick.y));

    Vec3 dir(stick.x, 0, stick.y);
    if (viewCamera) {
        const float yaw = viewCamera->eulerAngles().y;
        dir = math::angleAxis(yaw, Vec3(0, 1, 0)) * dir;
    }
    velocity_ = Vec3(0);
    if (amount > 1e-3f && dt > 0) {
        dir = glm::normalize(dir);
        // Turn toward the move direction at a bounded rate, then walk along the facing.
        const float current = object().eulerAngles().y;
        const float wanted = math::degrees(std::atan2(dir.x, dir.z));
        float diff = std::fmod(wanted - current + 540.0f, 360.0f) - 180.0f;
        const float maxTurn = turnSpeed * dt;
        diff = std::clamp(diff, -maxTurn, maxTurn);
        object().setRotation(math::angleAxis(current + diff, Vec3(0, 1, 0)));

        velocity_ = dir * (moveSpeed * moveSpeedMultiplier * amount);
        moveBy(velocity_ * dt);
    }
    animate(amount);
}

void CharacterLocomotion::steer(Vec2 stick, float dt) {
    const float turn = std::clamp(stick.x, -1.0f, 1.0f);
    const float drive = std::clamp(stick.y, -1.0f, 1.0f);
    velocity_ = Vec3(0);
    if (dt > 0) {
        if (std::abs(turn) > 1e-3f)
            object().setRotation(math::angleAxis(object().eulerAngles().y + turn * turnSpeed * dt, Vec3(0, 1, 0)));
        if (std::abs(drive) > 1e-3f) {
            velocity_ = object().forward() * (moveSpeed * moveSpeedMultiplier * drive);
            moveBy(velocity_ * dt);
        }
    }
    animate(std::abs(drive));
}

void CharacterLocomotion::moveBy(const Vec3& step) {
#ifdef LOCOMOTION_HAS_PHYSICS
    if (auto* cc = object().component<CharacterController>()) {
        cc->move(step);
        return;
    }
#endif
    object().setPosition(object().position() + step);
}

void CharacterLocomotion::animate(float amount) {
#ifdef LOCOMOTION_HAS_ANIM
    if (auto* anim = object().component<AnimationController>()) anim->setFloat("Forward", amount);
#endif
}

} // namespace engine
