#include "combat/Register.h"

#include "engine/core/ClassBuilder.h"
#include "combat/DamageManager.h"

void registerCombatComponents() {
    using engine::registerComponent;
    registerComponent<DamageManager>("DamageManager");
}
