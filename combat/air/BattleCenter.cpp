/*
 * Lists the FixedFloor flag in the engine's class description.
 */
#include "combat/air/BattleCenter.h"
#include "engine/core/ClassBuilder.h"

#include "engine/core/Describe.h"

void BattleCenter::describe(engine::ClassBuilder<BattleCenter>& c) { c.field(FIELD(FixedFloor)); }
