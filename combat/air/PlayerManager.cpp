/*
 * Connects the player's aircraft to the flight camera: creation looks up the controller and the
 * target indicator on the same object, and the first frame hands the indicator's cockpit cameras
 * to the scene's FlightViewCamera.
 */
#include "combat/air/PlayerManager.h"
#include "engine/core/ClassBuilder.h"

#include "engine/core/Describe.h"
#include "engine/core/MissingReference.h"
#include "engine/core/World.h"
#include "engine/kits/flight/AircraftController.h"
#include "engine/kits/flight/FlightViewCamera.h"
#include "engine/kits/flight/TargetIndicator.h"

using namespace engine;

void PlayerManager::describe(ClassBuilder<PlayerManager>& c) {
    c.field(FIELD(PlayerControl)).field(FIELD(Indicate));
}

void PlayerManager::onCreate() {
    PlayerControl = object().getComponent<AircraftController>();
    Indicate = object().getComponent<TargetIndicator>();
}

void PlayerManager::onFirstFrame() {
    FlightViewCamera* view = world().findFirst<FlightViewCamera>();
    // The view is required even when the indicator holds no cockpit cameras.
    if (!view) throw MissingReference("no FlightViewCamera in the scene for the cockpit views of " + object().name());
    TargetIndicator& indicator = *Indicate;
    for (auto& cam : indicator.cockpitCameras)
        if (cam) view->AddCamera(cam.get());
}
