/*
 * Gives the engine's registry the component classes of ground combat and of the air battle, each
 * paired with a string name. It is one flat run of calls with no state of its own, and nothing
 * here runs by itself at load, so the program has to call the function. A new component needs its
 * header included here and one more line in the function.
 */
#include "combat/Register.h"

#include "engine/core/ClassBuilder.h"
#include "combat/DamageManager.h"
#include "combat/DeadTime.h"
#include "combat/PlayerHitFlash.h"
#include "combat/RewardBurst.h"
#include "combat/SmashImpact.h"
#include "combat/SpawnPointassigner.h"
#include "combat/Spawner.h"
#include "combat/WeaponController.h"
#include "combat/WeaponScript.h"
#include "combat/enemycounter.h"
#include "combat/enemypaths.h"
#include "combat/enemywatch.h"
#include "combat/enemywatch1.h"
#include "combat/objstopass.h"
#include "combat/trafficwatch.h"
#include "combat/weapons.h"
#include "combat/air/AirBattle.h"
#include "combat/air/BattleCenter.h"
#include "combat/air/EnemyDead.h"
#include "combat/air/FlightOnDead.h"
#include "combat/air/GameManager.h"
#include "combat/air/Plane_AI.h"
#include "combat/air/Plane_Player.h"
#include "combat/air/PlayerDead.h"
#include "combat/air/PlayerManager.h"
#include "combat/air/RampEffectsManager.h"
#include "combat/air/SquadMemberSetter.h"

void registerCombatComponents() {
    using engine::registerComponent;
    // The string repeats the class's spelling exactly, case and underscores included, as in
    // weapons or Plane_AI. It is plain text that the compiler doesn't check against the type, so
    // renaming a class leaves the old name here until it is changed by hand.
    registerComponent<DamageManager>("DamageManager");
    registerComponent<DeadTime>("DeadTime");
    registerComponent<WeaponController>("WeaponController");
    registerComponent<weapons>("weapons");
    registerComponent<WeaponScript>("WeaponScript");
    registerComponent<enemycounter>("enemycounter");
    registerComponent<Spawner>("Spawner");
    registerComponent<SpawnPointassigner>("SpawnPointassigner");
    registerComponent<enemypaths>("enemypaths");
    registerComponent<enemywatch>("enemywatch");
    registerComponent<enemywatch1>("enemywatch1");
    registerComponent<trafficwatch>("trafficwatch");
    registerComponent<objstopass>("objstopass");
    registerComponent<PlayerHitFlash>("PlayerHitFlash");
    registerComponent<SmashImpact>("SmashImpact");
    registerComponent<RewardBurst>("RewardBurst");
    // The air battle.
    registerComponent<GameManager>("GameManager");
    // DamageManager::ApplyDamage looks for this component on the dying object and runs its OnDead
    // before the object is hidden.
    registerComponent<FlightOnDead>("FlightOnDead");
    registerComponent<EnemyDead>("EnemyDead");
    registerComponent<PlayerDead>("PlayerDead");
    registerComponent<PlayerManager>("PlayerManager");
    registerComponent<Plane_AI>("Plane_AI");
    registerComponent<Plane_Player>("Plane_Player");
    registerComponent<BattleCenter>("BattleCenter");
    registerComponent<SquadMemberSetter>("SquadMemberSetter");
    registerComponent<RampEffectsManager>("RampEffectsManager");
    registerComponent<AirBattle>("AirBattle");
}
