#include "combat/DamageManager.h"

#include "engine/core/ClassBuilder.h"

engine::GameStatic<int> DamageManager::playerHP{0};

void DamageManager::describe(engine::ClassBuilder<DamageManager>& c) {}
