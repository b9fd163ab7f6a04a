/*
 * Turns a stick, read from input or set by script, into movement, facing and an animation value
 * each frame. By default the stick gives a direction, relative to the camera's yaw if one is set,
 * and the body moves that way while its facing catches up at turnSpeed. With `steering` on,
 * steer() takes over: x turns the body and y drives it along its own forward axis. Both modes end
 * in moveBy() and animate().
 */
#include "engine/kits/locomotion/CharacterLocomotion.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationController.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameTime.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"

namespace engine {

void CharacterLocomotion::describe(ClassBuilder<CharacterLocomotion>& c) {
    c.fields(FIELD(moveSpeed), FIELD(turnSpeed), FIELD(moveSpeedMultiplier), FIELD(animSpeedMultiplier),
             FIELD(useInput), FIELD(horizontalAxis), FIELD(verticalAxis), FIELD(viewCamera), FIELD(steering))
        .ops(OP(setMoveSpeedMultiplier), OP(setAnimSpeedMultiplier));
}

void CharacterLocomotion::setAnimSpeedMultiplier(float m) {
    animSpeedMultiplier = m;
    applyAnimSpeed();
}

void CharacterLocomotion::applyAnimSpeed() {
    if (auto* anim = object().component<AnimationController>()) anim->setSpeed(animSpeedMultiplier);
}

// Passes on the multiplier held in the field; a direct write to that field otherwise waits for the
// next activation.
void CharacterLocomotion::onActivate() { applyAnimSpeed(); }

void CharacterLocomotion::onFrame() {
    Vec2 stick = scripted_;
    if (useInput) stick = Vec2(Input::axis(horizontalAxis), Input::axis(verticalAxis));
    const float dt = GameTime::frameTime();
    if (steering) {
        steer(stick, dt);
        return;
    }
    // Capped so that a diagonal of (1, 1), length 1.41, is no faster than straight ahead, while a
    // half-pushed stick still walks slowly.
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
        // Wraps the difference so the body turns the short way: from 350 to 10 degrees, 200
        // remains after fmod, giving +20 and not -340.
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
        // Done after the turn, so the step already follows the new facing.
        if (std::abs(drive) > 1e-3f) {
            velocity_ = object().forward() * (moveSpeed * moveSpeedMultiplier * drive);
            moveBy(velocity_ * dt);
        }
    }
    // Uses the size of the drive, so reversing gives the same positive value as going forward.
    animate(std::abs(drive));
}

// A CharacterController, when present, carries out the step; otherwise the position is set
// directly, with no collision test here.
void CharacterLocomotion::moveBy(const Vec3& step) {
    if (auto* cc = object().component<CharacterController>()) {
        cc->move(step);
        return;
    }
    object().setPosition(object().position() + step);
}

void CharacterLocomotion::animate(float amount) {
    if (auto* anim = object().component<AnimationController>()) anim->setFloat("Forward", amount);
}

} // namespace engine
