#include "forms/vehicles/PlayersHandler.h"
#include "engine/core/ClassBuilder.h"

#include "engine/core/CheckedArray.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StaticState.h"
#include "engine/kits/vehicle/MobileDriveControls.h"
#include "engine/kits/vehicle/VehicleController.h"
#include "engine/physics/RigidBody.h"
#include "combat/LevelLink.h"

using namespace engine;

GameStatic<Ref<PlayersHandler>> PlayersHandler::_instance;
GameStatic<int> PlayersHandler::currentplayerindex{0};

namespace {

// Returns a reference or throws, so callers need no null check.
template <class T>
T& need(SceneObject& o, const char* what) {
    if (auto* c = o.component<T>()) return *c;
    throw MissingReference(std::string(what) + " on " + o.name());
}
} // namespace

void PlayersHandler::describe(ClassBuilder<PlayersHandler>& c) {
    c.fields(FIELD(Players), FIELD(Mobilebutton), FIELD(Effect))
        .op(OP(switchplayer));
}

void PlayersHandler::onCreate() {
    // The first one created keeps the slot; a later one leaves it alone while that reference
    // holds.
    if (!_instance) _instance = Ref<PlayersHandler>(this);
}

void PlayersHandler::switchplayer(SceneObject* currentplayer) {
    if (!currentplayer) return;
    // Also catches an empty Players, and an index carried over from a level with a longer list.
    if (currentplayerindex < 0 || currentplayerindex >= int(Players.size()))
        throw MissingReference("PlayersHandler.Players[" + std::to_string(currentplayerindex) + "]");
    SceneObject& next = *Players[size_t(currentplayerindex)];
    if (&next == currentplayer) {
        // The zone offers the vehicle already driven: swapping it for itself would switch its
        // own control and engine off. It drives on; the cycle moves on.
        advance();
        return;
    }
    currentplayer->setActive(false);
    next.setPosition(currentplayer->position());
    next.setRotation(currentplayer->rotation());
    // Off and then on, so that an effect still active from the last switch is activated afresh.
    Effect->setActive(false);
    Effect->setActive(true);
    next.setActive(true);
    // Along the world z axis, whatever the heading: where the effect reads best behind.
    Effect->setPosition(next.position() + Vec3(0, 0, 12));
    Effect->setRotation(next.rotation());
    auto& oldBody = need<RigidBody>(*currentplayer, "RigidBody");
    auto& newBody = need<RigidBody>(next, "RigidBody");
    newBody.setVelocity(oldBody.velocity());
    newBody.setAngularVelocity(oldBody.angularVelocity());
    auto& oldCar = need<VehicleController>(*currentplayer, "VehicleController");
    auto& newCar = need<VehicleController>(next, "VehicleController");
    newCar.setSpeed(oldCar.speed());
    // Both flags are read before the old car's are cleared below; in the other order the new car
    // would get false.
    newCar.setControlEnabled(oldCar.controlEnabled);
    newCar.setEngineRunning(oldCar.engineRunning);
    oldCar.setControlEnabled(false);
    oldCar.setEngineRunning(false);
    // A vehicle without a WeaponController leaves the button's present one in place.
    if (currentplayer->componentByClass("WeaponController"))
        Mobilebutton->setWeaponController(next.componentByClass("WeaponController"));
    advance();
    // The level's panel, camera and form under control follow the vehicle driven.
    if (LevelLink* level = LevelLink::current()) level->formSwitched(*currentplayer, next);
}

void PlayersHandler::advance() {
    // With three entries the index runs 0, 1, 2, 0.
    if (++currentplayerindex >= int(Players.size())) currentplayerindex = 0;
}
