#include "combat/Register.h"

#include "engine/core/ClassBuilder.h"

void registerCombatComponents() {
    using engine::registerComponent;
}
