#pragma once
#include "engine/core/GameComponent.h" // before ClassBuilder: its field traits need it complete
#include "engine/core/ClassBuilder.h"

/// Takes a temporary object (a wreck, a burst) away: hidden after `LifeTime` seconds and
/// gone `LifeTime` seconds after that.
class DeadTime : public engine::GameComponent {
public:
    float LifeTime = 3.0f; ///< seconds

    static void describe(engine::ClassBuilder<DeadTime>& c);
    void onFirstFrame() override;
    void wait();
};
