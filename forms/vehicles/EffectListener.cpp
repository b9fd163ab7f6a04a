#include "forms/vehicles/EffectListener.h"

#include "engine/core/SceneObject.h"

using namespace engine;

void EffectListener::describe(ClassBuilder<EffectListener>& c) {
    c.field("Booseffect", &EffectListener::Booseffect)
        .field("nos_AirEffect", &EffectListener::nos_AirEffect)
        .op("set_statusAirEffect", &EffectListener::set_statusAirEffect);
}

void EffectListener::set_statusAirEffect(bool val) {
    nos_AirEffect->setActive(val);
    Booseffect->setActive(val);
}
