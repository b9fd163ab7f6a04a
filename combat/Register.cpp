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

void registerCombatComponents() {
    using engine::registerComponent;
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
}
