/*
 * Reads the stick each frame, turns it into a direction relative to the camera, then rotates the
 * character and moves its controller that way. Input at or below the threshold, aiming and
 * blockRotationPlayer each end the frame early with the "running" flag off. The references found
 * in onFirstFrame must be there before any movement.
 */
#include "forms/axe/MovementInput.h"
#include "engine/core/ClassBuilder.h"

#include <cmath>

#include "engine/anim/AnimationController.h"
#include "engine/core/GameTime.h"
#include "engine/input/Input.h"
#include "forms/axe/ThrowController.h"

using namespace engine;

namespace {
constexpr float kWalkSpeed = 3.0f; ///< m/s at full stick

Vec3 flat(Vec3 v) {
    v.y = 0;
    const float l = glm::length(v);
    // A camera looking straight up or down has no horizontal part; zero comes back instead of a
    // division by zero.
    return l > 1e-6f ? v / l : Vec3(0, 0, 0);
}

Quat lookAlong(const Vec3& dir) {
    // Yaw 0 faces +z, hence x before z: the direction (1, 0, 0) gives 90 degrees.
    const float yaw = std::atan2(dir.x, dir.z) * 180.0f / float(M_PI);
    return math::fromEuler(Vec3(0, yaw, 0));
}
} // namespace

void MovementInput::describe(ClassBuilder<MovementInput>& c) {
    c.field(FIELD(InputX))
        .field(FIELD(InputZ))
        .field(FIELD(desiredMoveDirection))
        .field(FIELD(blockRotationPlayer))
        .field(FIELD(desiredRotationSpeed))
        .field(FIELD(anim))
        .field(FIELD(Speed))
        .field(FIELD(allowPlayerRotation))
        .field(FIELD(cam))
        .field(FIELD(controller))
        .field(FIELD(isGrounded))
        .field(FIELD(HorizontalAnimSmoothTime))
        .field(FIELD(VerticalAnimTime))
        .field(FIELD(StartAnimTime))
        .field(FIELD(StopAnimTime))
        .field(FIELD(verticalVel))
        .field(FIELD(moveVector))
        .op(OP(RotateToCamera));
}

void MovementInput::onFirstFrame() {
    cam = Ref<Camera>(Camera::main());
    controller = getComponent<CharacterController>();
    if (!anim) anim = getComponent<AnimationController>();
}

bool MovementInput::aiming() const {
    const auto* thrower = object().component<ThrowController>();
    return thrower && thrower->aiming;
}

void MovementInput::setRunning(bool running) {
    if (anim) anim->setBool("running", running);
}

void MovementInput::onFrame() {
    InputX = Input::axis("Horizontal");
    InputZ = Input::axis("Vertical");
    Speed = InputX * InputX + InputZ * InputZ;
    // Speed is squared, so the default 0.1 is a stick length of about 0.32: 0.3 gives 0.09 and
    // stands still.
    if (Speed <= allowPlayerRotation) {
        setRunning(false);
        return;
    }
    InputX = Input::axis("Horizontal");
    InputZ = Input::axis("Vertical");
    const Vec3 forward = flat(cam->transform().forward());
    const Vec3 right = flat(cam->transform().right());
    desiredMoveDirection = forward * InputZ + right * InputX;
    if (aiming() || blockRotationPlayer) {
        setRunning(false);
        return;
    }
    // A zero direction would read as yaw 0 and turn the character to world +z. The fraction
    // applies per frame: at 0.1, a 90 degree turn covers 9 degrees, then 8.1.
    if (glm::length(desiredMoveDirection) > 1e-6f)
        transform().setRotation(glm::slerp(transform().rotation(), lookAlong(desiredMoveDirection), desiredRotationSpeed));
    setRunning(true);
    // The direction keeps the stick's length, so half stick walks at 1.5 m/s.
    controller->move(desiredMoveDirection * GameTime::frameTime() * kWalkSpeed);
}

void MovementInput::RotateToCamera(SceneObject* t) {
    if (!t) throw MissingReference("RotateToCamera has no transform to turn");
    desiredMoveDirection = cam->transform().forward();
    t->setRotation(glm::slerp(transform().rotation(), lookAlong(flat(desiredMoveDirection)), desiredRotationSpeed));
}
