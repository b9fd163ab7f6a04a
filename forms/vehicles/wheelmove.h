#pragma once
#include "engine/core/GameComponent.h" // before ClassBuilder: its field traits need it complete
#include "engine/core/ClassBuilder.h"

#include "engine/anim/AnimationController.h"

/// Spins a wheel (its rotation tween, a LoopRotation on the same object) while the
/// character's layer 0 plays "run".
class wheelmove : public engine::GameComponent {
public:
    engine::Ref<engine::AnimationController> player;

    static void describe(engine::ClassBuilder<wheelmove>& c) { c.field(FIELD(player)); }
    void onFrame() override;
};
