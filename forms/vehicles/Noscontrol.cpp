/*
 * Registers the six button handlers as ops, leaving out brake itself.
 */
#include "forms/vehicles/Noscontrol.h"
#include "engine/core/ClassBuilder.h"

using namespace engine;

void Noscontrol::describe(ClassBuilder<Noscontrol>& c) {
    c.ops(OP(Spdup), OP(Spdup1), OP(SpeedUpp), OP(Spdup2), OP(Spddown), OP(Spddown1));
}
