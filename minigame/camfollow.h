#pragma once
#include "engine/core/GameComponent.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class PlayerController1;

/// The race camera: keeps the offset it had from the runner at the first frame, easing
/// toward it each frame (the rotation never changes).
class camfollow : public engine::GameComponent {
public:
    engine::Ref<engine::SceneObject> playercContainer;
    engine::Vec3 offset{0, 0, 0};  ///< camera position minus runner position (m)
    float speed = 5.0f;            ///< smoothing rate (per second)
    engine::Ref<engine::SceneObject> winfollow; ///< kept for the data; nothing reads it
    engine::Ref<PlayerController1> playercont;

    static void describe(engine::ClassBuilder<camfollow>& c);

    void onFirstFrame() override;
    void onFrame() override;
};
