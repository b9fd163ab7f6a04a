#pragma once
#include "engine/core/GameComponent.h"
#include "engine/core/CheckedArray.h"

/// The same eyes as enemywatch over forms 0..4 only (never the tank or the auto-rickshaw),
/// turning fully toward the target, tilting up or down.
class enemywatch1 : public engine::GameComponent {
public:
    engine::CheckedArray<engine::Ref<engine::SceneObject>> target;

    static void describe(engine::ClassBuilder<enemywatch1>& c);
    void onFirstFrame() override;
    /// Room for the level's roster, taken at load: a copy first shown in play copies it
    /// into that room.
    void prepare();
    void onFrame() override;
    void Weapon();
};
