#pragma once
#include "engine/core/GameComponent.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"

namespace engine {
class AnimationController;
}

/// Walks the axe thrower relative to the camera: the stick (or WASD) pushes along the
/// camera's flattened forward and right axes; the character turns toward where it walks and
/// its character controller moves it at 3 m/s at full stick. It stands still while it aims
/// (its ThrowController is aiming) or while `blockRotationPlayer` is set.
class MovementInput : public engine::GameComponent {
public:
    float InputX = 0;                 ///< last horizontal input, -1..1
    float InputZ = 0;                 ///< last vertical input, -1..1
    engine::Vec3 desiredMoveDirection{0, 0, 0};
    bool blockRotationPlayer = false;
    float desiredRotationSpeed = 0.1f; ///< fraction of the turn made each frame
    engine::Ref<engine::AnimationController> anim;
    float Speed = 0;                  ///< squared input magnitude
    float allowPlayerRotation = 0.1f; ///< Speed above this moves and turns the character
    engine::Ref<engine::Camera> cam;  ///< the main camera, found at the first frame
    engine::Ref<engine::CharacterController> controller; ///< found at the first frame
    bool isGrounded = false;
    float HorizontalAnimSmoothTime = 0.2f;
    float VerticalAnimTime = 0.2f;
    float StartAnimTime = 0.3f;
    float StopAnimTime = 0.15f;
    float verticalVel = 0;
    engine::Vec3 moveVector{0, 0, 0};

    static void describe(engine::ClassBuilder<MovementInput>& c);

    /// Turns `t` from the character's rotation toward the camera's forward axis by
    /// `desiredRotationSpeed`.
    void RotateToCamera(engine::SceneObject* t);

    void onFirstFrame() override;
    void onFrame() override;

private:
    bool aiming() const;
    /// The animation's "running" flag, so the legs move while the controller carries it.
    void setRunning(bool running);
};
