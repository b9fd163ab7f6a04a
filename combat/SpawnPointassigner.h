#pragma once
#include "engine/core/GameComponent.h" // before ClassBuilder: its field traits need it complete
#include "engine/core/ClassBuilder.h"

/// Editor data only: the point an opponent is placed at.
class SpawnPointassigner : public engine::GameComponent {
public:
    engine::Ref<engine::SceneObject> spawnpoint;
    static void describe(engine::ClassBuilder<SpawnPointassigner>& c) {
        c.field(FIELD(spawnpoint));
    }
};
