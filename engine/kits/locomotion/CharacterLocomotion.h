#pragma once
#include "engine/core/GameComponent.h"

namespace engine {

/// A walking character: turns toward its move direction and walks at `moveSpeed` times the
/// move-speed multiplier; its animation (an AnimationController on the same object, if any)
/// gets the walk amount in its "Forward" float and plays at the animation-speed multiplier.
///
/// The move comes from the named input axes while `useInput` is set, or from setMoveInput
/// (AI, scripts). With `viewCamera` set the stick is read relative to that camera's heading.
/// With `steering` set the stick steers instead (x turns at `turnSpeed`, y drives along the
/// facing), which suits a camera that rides behind the character.
/// It moves through a CharacterController on the object when there is one, else directly.
class CharacterLocomotion : public GameComponent {
public:
    float moveSpeed = 3.0f;             ///< m/s at full stick
    float turnSpeed = 540.0f;           ///< degrees per second toward the move direction
    float moveSpeedMultiplier = 1.0f;
    float animSpeedMultiplier = 1.0f;
    bool useInput = true;
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    Ref<SceneObject> viewCamera;
    bool steering = false;

    static void describe(ClassBuilder<CharacterLocomotion>& c);

    void setMoveSpeedMultiplier(float m) { moveSpeedMultiplier = m; }
    void setAnimSpeedMultiplier(float m);
    /// A move for this frame (x right, y forward; length up to 1), used when `useInput` is off.
    void setMoveInput(Vec2 move) { scripted_ = move; }
    /// World velocity of the last frame's move (m/s).
    Vec3 velocity() const { return velocity_; }

    void onActivate() override;
    void onFrame() override;

private:
    void applyAnimSpeed();
    void steer(Vec2 stick, float dt);
    void moveBy(const Vec3& step);
    void animate(float amount);
    Vec2 scripted_{0, 0};
    Vec3 velocity_{0, 0, 0};
};

} // namespace engine
