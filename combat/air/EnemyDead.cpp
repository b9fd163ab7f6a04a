#include "combat/air/EnemyDead.h"
#include "engine/core/ClassBuilder.h"

#include "combat/air/GameManager.h"
#include "combat/air/PlayerManager.h"
#include "engine/core/Describe.h"
#include "engine/core/MissingReference.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/kits/launcher/Damageable.h"

using namespace engine;

void EnemyDead::describe(ClassBuilder<EnemyDead>& c) { c.field(FIELD(ScoreAdd)).op(OP(OnDead)); }

void EnemyDead::OnDead(SceneObject* killer) {
    // A raider the player hit that then crashed (into a hill, a gate) is the player's kill;
    // a crash nobody caused, or a squadmate's stray round, pays nothing.
    if (!killer)
        if (Damageable* self = Damageable::on(object())) killer = self->lastShooter();
    if (!killer || !killer->component<PlayerManager>()) return;
    GameManager* manager = world().findFirst<GameManager>();
    if (!manager) throw MissingReference("no GameManager in the scene to score " + object().name());
    manager->AddScore(ScoreAdd);
}
