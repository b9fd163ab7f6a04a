#pragma once
#include "engine/core/GameComponent.h"
#include "engine/core/CheckedArray.h"

/// A patrolling enemy's eyes: each frame it looks for the first of the player's forms 0..5
/// within 60 units; on sight it stops its path, stands ("idle"), turns level toward the
/// form and has its weapon fire a second later; with none in sight it walks on ("run").
class enemywatch : public engine::GameComponent {
public:
    engine::CheckedArray<engine::Ref<engine::SceneObject>> target;

    static void describe(engine::ClassBuilder<enemywatch>& c);
    void onFirstFrame() override;
    /// Room for the level's roster, taken at load: a copy first shown in play copies it
    /// into that room.
    void prepare();
    void onFrame() override;
    void Weapon();
};
