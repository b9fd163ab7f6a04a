#include "forms/vehicles/wheelmove.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/SceneObject.h"
#include "engine/kits/tween/LoopRotation.h"

using namespace engine;

void wheelmove::onFrame() {
    auto* spin = object().component<LoopRotation>();
    if (!spin) throw MissingReference("wheelmove on " + object().name() + ": no LoopRotation");
    spin->setEnabled(player->currentState(0) == "run");
}
