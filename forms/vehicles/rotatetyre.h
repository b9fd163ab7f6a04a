#pragma once
#include "engine/core/GameComponent.h" // before ClassBuilder: its field traits need it complete
#include "engine/core/ClassBuilder.h"

/// A traffic car's tyre: turns 10° a frame about its axle while its car is moving.
class rotatetyre : public engine::GameComponent {
public:
    engine::Ref<engine::SceneObject> mycar; ///< carries the car's avoidtrafic

    static void describe(engine::ClassBuilder<rotatetyre>& c) { c.field(FIELD(mycar)); }
    void onFrame() override;
};
