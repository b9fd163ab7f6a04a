#pragma once
#include "engine/core/GameComponent.h"

/// Switches the boost effects of a vehicle on and off together.
class EffectListener : public engine::GameComponent {
public:
    engine::Ref<engine::SceneObject> Booseffect;
    engine::Ref<engine::SceneObject> nos_AirEffect;

    static void describe(engine::ClassBuilder<EffectListener>& c);
    void set_statusAirEffect(bool val);
};
