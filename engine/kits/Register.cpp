/*
 * Connects the kits to the engine in two separate steps: one function registers the kit component
 * classes under string names, the other adds systems to a given world. Neither calls the other, so
 * a program that wants both must call both. Registration takes no world, while installation acts
 * on the one it is given and finishes by letting TouchInput install itself there.
 */
#include "engine/kits/Register.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/World.h"
#include "engine/kits/ads/AdsService.h"
#include "engine/kits/effects/AnimationEventEffects.h"
#include "engine/kits/effects/LightningFlash.h"
#include "engine/kits/effects/WeatherEmitter.h"
#include "engine/kits/flight/AircraftController.h"
#include "engine/kits/flight/FlightHud.h"
#include "engine/kits/flight/FlightViewCamera.h"
#include "engine/kits/flight/TargetIndicator.h"
#include "engine/kits/joystick/VirtualJoystick.h"
#include "engine/kits/launcher/LauncherExplosion.h"
#include "engine/kits/launcher/LauncherRocket.h"
#include "engine/kits/launcher/LauncherShell.h"
#include "engine/kits/launcher/LauncherTracer.h"
#include "engine/kits/launcher/MissileLauncher.h"
#include "engine/kits/locomotion/CharacterLocomotion.h"
#include "engine/kits/minimap/MinimapController.h"
#include "engine/kits/orbit/OrbitCameraRig.h"
#include "engine/kits/path/PathFollower.h"
#include "engine/kits/squad/SquadCaptain.h"
#include "engine/kits/squad/SquadFollower.h"
#include "engine/kits/tween/LoopRotation.h"
#include "engine/kits/tween/PulseTween.h"
#include "engine/kits/touchinput/TouchInput.h"
#include "engine/kits/tween/TweenService.h"
#include "engine/kits/vehicle/DrivePedal.h"
#include "engine/kits/vehicle/HoodCameraMount.h"
#include "engine/kits/vehicle/MobileDriveControls.h"
#include "engine/kits/vehicle/VehicleController.h"
#include "engine/kits/vehicle/WheelCameraMount.h"

namespace engine {

namespace {
/// Delivers the advertising service's callbacks on the main thread, once per frame.
class AdsPumpSystem : public EngineSystem {
public:
    // The world and the frame time go unused because the callback queue belongs to the process,
    // not to a world. With this system in two worlds, whichever runs first empties the queue for
    // both.
    void frame(World&, float) override { AdsService::pump(); }
};
} // namespace

// Pairs each C++ type with the string passed to registerComponent; the two are spelled alike
// throughout. A new kit component needs its own line, and because the string is separate from the
// type, renaming a class does not rename its registration.
void registerKitsComponents() {
    registerComponent<MinimapController>("MinimapController");
    registerComponent<CharacterLocomotion>("CharacterLocomotion");
    registerComponent<PulseTween>("PulseTween");
    registerComponent<LoopRotation>("LoopRotation");
    registerComponent<AnimationEventEffects>("AnimationEventEffects");
    registerComponent<WeatherEmitter>("WeatherEmitter");
    registerComponent<LightningFlash>("LightningFlash");
    registerComponent<PathFollower>("PathFollower");
    registerComponent<VirtualJoystick>("VirtualJoystick");
    registerComponent<MissileLauncher>("MissileLauncher");
    registerComponent<LauncherRocket>("LauncherRocket");
    registerComponent<LauncherTracer>("LauncherTracer");
    registerComponent<LauncherExplosion>("LauncherExplosion");
    registerComponent<LauncherShell>("LauncherShell");
    registerComponent<VehicleController>("VehicleController");
    registerComponent<MobileDriveControls>("MobileDriveControls");
    registerComponent<DrivePedal>("DrivePedal");
    registerComponent<HoodCameraMount>("HoodCameraMount");
    registerComponent<WheelCameraMount>("WheelCameraMount");
    registerComponent<OrbitCameraRig>("OrbitCameraRig");
    registerComponent<AircraftController>("AircraftController");
    registerComponent<FlightViewCamera>("FlightViewCamera");
    registerComponent<TargetIndicator>("TargetIndicator");
    registerComponent<FlightHud>("FlightHud");
    registerComponent<SquadCaptain>("SquadCaptain");
    registerComponent<SquadFollower>("SquadFollower");
}

void installKits(World& world, const EngineOptions& options) {
    world.addSystem(std::make_unique<AdsPumpSystem>());
    // The world may already hold a TweenSystem, so one is added only when the lookup finds none.
    if (!world.system<TweenSystem>()) world.addSystem(std::make_unique<TweenSystem>());
    TouchInput::install(world);
}

} // namespace engine
