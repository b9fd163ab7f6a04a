/*
 * Ties the wheel's rotation tween to the character's animation, deciding anew on every frame.
 */
#include "forms/vehicles/wheelmove.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/SceneObject.h"
#include "engine/kits/tween/LoopRotation.h"

using namespace engine;

void wheelmove::onFrame() {
    requireComponent<LoopRotation>().setEnabled(player->currentState(0) == "run");
}
