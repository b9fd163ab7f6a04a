/*
 * Hands one flag to two scene objects in turn without reading their present state, so repeating a
 * call changes nothing.
 */
#include "forms/vehicles/EffectListener.h"
#include "engine/core/ClassBuilder.h"

#include "engine/core/SceneObject.h"

using namespace engine;

void EffectListener::describe(ClassBuilder<EffectListener>& c) {
    c.fields(FIELD(Booseffect), FIELD(nos_AirEffect))
        .op(OP(set_statusAirEffect));
}

void EffectListener::set_statusAirEffect(bool val) {
    nos_AirEffect->setActive(val);
    Booseffect->setActive(val);
}
