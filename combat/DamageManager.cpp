#include "combat/DamageManager.h"

#include "engine/core/StaticState.h"

int DamageManager::playerHP = 0;

namespace {
const bool registered = [] {
    engine::StaticState::onReset([] { DamageManager::playerHP = 0; });
    return true;
}();
} // namespace

void DamageManager::describe(engine::ClassBuilder<DamageManager>& c) {}
