/*
 * Pauses a car's path while the player is in the zone and resumes it after a delay. Leaving sets
 * walk and stopping clears it, so the stay calls that follow an entry do not repeat the honk.
 */
#include "forms/vehicles/avoidtrafic.h"
#include "engine/core/ClassBuilder.h"

#include "engine/core/SceneObject.h"
#include "engine/kits/path/PathFollower.h"
#include "engine/physics/Collider.h"
#include "forms/vehicles/playhorn.h"

using namespace engine;

void avoidtrafic::describe(ClassBuilder<avoidtrafic>& c) {
    c.fields(FIELD(horn), FIELD(car), FIELD(walk))
        .ops(OP(stop1), OP(play1));
}

void avoidtrafic::honk() { horn->getComponent<playhorn>()->playhorn1(); }

void avoidtrafic::stop1() {
    walk = false;
    car->getComponent<PathFollower>()->pause();
}

void avoidtrafic::play1() { car->getComponent<PathFollower>()->resume(); }

void avoidtrafic::onZoneEntered(Collider& other) {
    if (other.object().tag() != "Player") return;
    honk();
    stop1();
}

void avoidtrafic::onZoneStay(Collider& other) {
    if (other.object().tag() != "Player") return;
    if (walk) honk(); // again only after a leave set walk meanwhile
    // Pausing on every stay call also undoes a play1, scheduled by an earlier leave, that fires
    // with the player back inside.
    stop1();
}

void avoidtrafic::onZoneLeft(Collider& other) {
    if (other.object().tag() != "Player") return;
    walk = true;
    invoke(&avoidtrafic::play1, 1.0f);
}
