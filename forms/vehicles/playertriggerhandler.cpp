#include "forms/vehicles/playertriggerhandler.h"
#include "engine/core/ClassBuilder.h"

#include "engine/core/SceneObject.h"
#include "engine/kits/vehicle/VehicleController.h"
#include "engine/physics/Collider.h"
#include "forms/vehicles/PlayersHandler.h"

using namespace engine;

void playertriggerhandler::describe(ClassBuilder<playertriggerhandler>& c) {
    c.field(FIELD(TransformPlayer));
}

void playertriggerhandler::onActivate() {
    for (auto& preview : TransformPlayer) preview->setActive(false);
    const int i = PlayersHandler::currentplayerindex;
    if (i < 0 || i >= int(TransformPlayer.size()))
        throw MissingReference("playertriggerhandler.TransformPlayer[" + std::to_string(i) + "]");
    TransformPlayer[size_t(i)]->setActive(true);
}

void playertriggerhandler::onZoneEntered(Collider& other) {
    if (other.object().tag() != "Player") return;
    // The whole vehicle: the object that carries the collider's body. Our vehicles sit under
    // a grouping object, so the topmost object of the hierarchy would be the group.
    SceneObject* root = &other.bodyRoot();
    if (!other.attachedRigidBody())
        while (root->parent()) root = root->parent();
    // A walking form passes through: only a vehicle can be swapped for a vehicle, and the
    // zone stays for it.
    if (!root->component<VehicleController>()) return;
    object().setActive(false); // used once
    PlayersHandler::_instance->switchplayer(root);
}
