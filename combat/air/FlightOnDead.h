#pragma once
#include "engine/core/GameComponent.h"

/// The death hook of the air battle: DamageManager calls OnDead on the dying object just
/// before its death is played, with whoever fired the last hit. The base does nothing.
class FlightOnDead : public engine::GameComponent {
public:
    static void describe(engine::ClassBuilder<FlightOnDead>& c);

    /// `killer` may be nullptr (a crash, a hit without a shooter).
    virtual void OnDead(engine::SceneObject* killer) {}
};
