#pragma once
#include "engine/core/GameComponent.h"

/// The red flash over the HUD when the player is hurt: whenever the shared hit points
/// drop, `flash` shows for `showTime` seconds of real time, so that it also ends during a
/// pause. Healing shows nothing.
class PlayerHitFlash : public engine::GameComponent {
public:
    engine::Ref<engine::SceneObject> flash;
    float showTime = 0.25f; ///< real seconds

    static void describe(engine::ClassBuilder<PlayerHitFlash>& c);
    void onFirstFrame() override;
    void onFrame() override;

private:
    int last_ = 0;
    float left_ = 0;
};
