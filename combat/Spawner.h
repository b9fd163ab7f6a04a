#pragma once
#include <memory>
#include <vector>

#include "engine/core/GameComponent.h"
#include "engine/core/Ref.h"

namespace engine {
class MissileLauncher;
class SceneObject;
class TemplateAsset;
} // namespace engine
class DamageManager;
class WeaponScript;

/// Keeps a population of copies of `Objectman` topped up around its point: while fewer
/// active objects carry the template's tag than `enemyCount`, one more appears every
/// `timeSpawnMax` frames (10 when not above 0), 20 units up, within `radiun` of the point.
///
/// The copies are made once, when the spawner first runs: `enemyCount` of them (rounded
/// up), inactive, with their physics and launchers' rounds built. A spawn shows a resting
/// copy again with full health and full magazines; a copy that died rests until its turn
/// comes back, so play makes no new objects.
class Spawner : public engine::GameComponent {
public:
    std::shared_ptr<engine::TemplateAsset> Objectman;
    float timeSpawn = 0;   ///< frames since the last spawn
    int timeSpawnMax = 0;  ///< frames between spawns
    float enemyCount = 0;  ///< the population to keep
    int radiun = 0;        ///< half-width of the square copies appear in

    static void describe(engine::ClassBuilder<Spawner>& c);
    void onFirstFrame() override;
    void onFrame() override;

    /// Makes the resting copies now (once); the first frame does it otherwise.
    void preparePool();
    /// The copies this spawner owns (active or resting).
    const std::vector<engine::Ref<engine::SceneObject>>& pool() const { return pool_; }

private:
    engine::SceneObject& makeCopy();
    engine::SceneObject* restingCopy();
    /// Health, magazines and escorts back to how the template made them.
    void revive(engine::SceneObject& copy);

    std::vector<engine::Ref<engine::SceneObject>> pool_;
    // A copy's parts, found again at each spawn: lists sized when the copies are made.
    std::vector<DamageManager*> damageables_;
    std::vector<engine::MissileLauncher*> launchers_;
    std::vector<WeaponScript*> thrown_;
    std::string tag_;
    float baseScaleX_ = 1; ///< the template's own x scale, which each spawn's size builds on
    bool prepared_ = false;
};
