/*
 * Turns the tyre only while mycar is set and its avoidtrafic has walk true; otherwise the rotation
 * stays.
 */
#include "forms/vehicles/rotatetyre.h"

#include "engine/core/SceneObject.h"
#include "forms/vehicles/avoidtrafic.h"

using namespace engine;

void rotatetyre::onFrame() {
    if (!mycar) return;
    auto* stop = mycar->component<avoidtrafic>();
    if (!stop || !stop->walk) return;
    object().setLocalRotation(object().localRotation() * math::angleAxis(10.0f, Vec3(1, 0, 0)));
}
