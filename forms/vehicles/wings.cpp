/*
 * Switches the animation controllers of the listed objects on or off together, as the holder is
 * activated or deactivated.
 */
#include "forms/vehicles/wings.h"
#include "engine/core/ClassBuilder.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/SceneObject.h"

using namespace engine;

void wings::describe(ClassBuilder<wings>& c) { c.field(FIELD(wing)); }

void wings::setAll(bool on) {
    for (auto& w : wing) w->getComponent<AnimationController>()->setEnabled(on);
}
