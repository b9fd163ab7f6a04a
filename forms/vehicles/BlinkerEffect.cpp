/*
 * Runs a routine that hides the listed meshes, waits, shows them and waits again. The default
 * limit of 20 gives 21 passes of 0.15 s, about 3.15 s, and each pass ends shown.
 */
#include "forms/vehicles/BlinkerEffect.h"
#include "engine/core/ClassBuilder.h"

#include "engine/core/SceneObject.h"

using namespace engine;

void BlinkerEffect::describe(ClassBuilder<BlinkerEffect>& c) {
    c.fields(FIELD(Bodymesheslist), FIELD(no_ofBlinkingeffect))
        .op(OP(set_StatusBlinker));
}

void BlinkerEffect::set_StatusBlinker() { startRoutine(Blinkingeffect()); }

Routine BlinkerEffect::Blinkingeffect() {
    while (blinkertime <= no_ofBlinkingeffect) {
        for (auto& m : Bodymesheslist) m->setActive(false);
        co_await waitSeconds(0.05f);
        for (auto& m : Bodymesheslist) m->setActive(true);
        co_await waitSeconds(0.1f);
        ++blinkertime;
    }
}
