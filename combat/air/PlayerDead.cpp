/*
 * Ends the game when the player's aircraft dies by calling the scene's GameManager; a scene
 * without one throws, so the missing object is noticed at once.
 */
#include "combat/air/PlayerDead.h"
#include "engine/core/ClassBuilder.h"

#include "combat/air/GameManager.h"
#include "engine/core/Describe.h"
#include "engine/core/MissingReference.h"
#include "engine/core/World.h"

using namespace engine;

void PlayerDead::describe(ClassBuilder<PlayerDead>& c) { c.op(OP(OnDead)); }

void PlayerDead::OnDead(SceneObject* killer) {
    GameManager* manager = world().findFirst<GameManager>();
    if (!manager) throw MissingReference("no GameManager in the scene for the game over");
    manager->GameOver();
    FlightOnDead::OnDead(killer);
}
