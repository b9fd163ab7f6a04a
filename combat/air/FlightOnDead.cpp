/*
 * Lists the OnDead hook in the engine's class description.
 */
#include "combat/air/FlightOnDead.h"
#include "engine/core/ClassBuilder.h"

#include "engine/core/Describe.h"

void FlightOnDead::describe(engine::ClassBuilder<FlightOnDead>& c) { c.op(OP(OnDead)); }
