#pragma once
#include <memory>

#include "engine/core/GameComponent.h" // before ClassBuilder: its field traits need it complete
#include "engine/core/ClassBuilder.h"

namespace engine {
class TemplateAsset;
}

/// Keeps a population of copies of `Objectman` topped up around its point: while fewer
/// active objects carry the template's tag than `enemyCount`, one more appears every
/// `timeSpawnMax` frames (10 when not above 0), 20 units up, within `radiun` of the point.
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

private:
    /// The template's tag, read once (a template is built to learn it).
    const std::string& spawnTag();
    std::string tag_;
    bool tagKnown_ = false;
};
