#pragma once
#include "engine/core/CheckedArray.h"
#include "engine/core/GameComponent.h"

/// The stunt ramps' reward on the player aircraft: each ramp (a collider tagged "ramp")
/// it passes through shows the next of its `power_particles`, one at a time, in a cycle.
class RampEffectsManager : public engine::GameComponent {
public:
    engine::CheckedArray<engine::Ref<engine::SceneObject>> power_particles;
    int current = 0;

    static void describe(engine::ClassBuilder<RampEffectsManager>& c);

    void onZoneEntered(engine::Collider& other) override;
};
