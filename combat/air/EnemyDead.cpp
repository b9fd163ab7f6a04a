#include "combat/air/EnemyDead.h"

#include "combat/air/GameManager.h"
#include "combat/air/PlayerManager.h"
#include "engine/core/Describe.h"
#include "engine/core/MissingReference.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

using namespace engine;

void EnemyDead::describe(ClassBuilder<EnemyDead>& c) { c.field(FIELD(ScoreAdd)).op(OP(OnDead)); }

void EnemyDead::OnDead(SceneObject* killer) {
    // Only the player's kills score: a crash, or a squadmate's stray round, pays nothing.
    if (!killer || !killer->component<PlayerManager>()) return;
    GameManager* manager = world().findFirst<GameManager>();
    if (!manager) throw MissingReference("no GameManager in the scene to score " + object().name());
    manager->AddScore(ScoreAdd);
}
