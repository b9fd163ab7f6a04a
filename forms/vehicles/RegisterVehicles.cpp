/*
 * Makes the component classes of this folder known to the engine, one registerComponent call for
 * each, pairing the C++ type with a name string. A new component needs its header included above,
 * since the template takes the class itself, and its own call in the function below.
 */
#include "forms/vehicles/RegisterVehicles.h"

#include "engine/core/ClassBuilder.h"
#include "forms/vehicles/BlinkerEffect.h"
#include "forms/vehicles/CarCamera.h"
#include "forms/vehicles/EffectListener.h"
#include "forms/vehicles/FanRotate.h"
#include "forms/vehicles/Noscontrol.h"
#include "forms/vehicles/OrbitDragSurface.h"
#include "forms/vehicles/PlayersHandler.h"
#include "forms/vehicles/TankController.h"
#include "forms/vehicles/VehicleData.h"
#include "forms/vehicles/avoidtrafic.h"
#include "forms/vehicles/playertriggerhandler.h"
#include "forms/vehicles/playhorn.h"
#include "forms/vehicles/rotatetyre.h"
#include "forms/vehicles/wheelmove.h"
#include "forms/vehicles/wings.h"

void registerVehicleComponents() {
    using engine::registerComponent;
    // Each string repeats its class identifier letter for letter, lower case and odd spellings
    // included, as in "avoidtrafic". Renaming a class leaves its string as it was, so the two have
    // to be changed knowingly.
    registerComponent<PlayersHandler>("PlayersHandler");
    registerComponent<playertriggerhandler>("playertriggerhandler");
    registerComponent<TankController>("TankController");
    registerComponent<wheelmove>("wheelmove");
    registerComponent<wings>("wings");
    registerComponent<FanRotate>("FanRotate");
    registerComponent<playhorn>("playhorn");
    registerComponent<EffectListener>("EffectListener");
    registerComponent<BlinkerEffect>("BlinkerEffect");
    registerComponent<Noscontrol>("Noscontrol");
    registerComponent<VehicleData>("VehicleData");
    registerComponent<avoidtrafic>("avoidtrafic");
    registerComponent<rotatetyre>("rotatetyre");
    registerComponent<CarCamera>("CarCamera");
    registerComponent<OrbitDragSurface>("OrbitDragSurface");
}
