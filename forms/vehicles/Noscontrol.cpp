#include "forms/vehicles/Noscontrol.h"

using namespace engine;

void Noscontrol::describe(ClassBuilder<Noscontrol>& c) {
    c.op("Spdup", &Noscontrol::Spdup)
        .op("Spdup1", &Noscontrol::Spdup1)
        .op("SpeedUpp", &Noscontrol::SpeedUpp)
        .op("Spdup2", &Noscontrol::Spdup2)
        .op("Spddown", &Noscontrol::Spddown)
        .op("Spddown1", &Noscontrol::Spddown1);
}
