/*
 * Binds the component classes for keyed buttons, self-playing rigs and the axe arena to the names
 * they are registered under, and leaves the vehicle components to their own registration function.
 */
#include "forms/Register.h"

#include "engine/core/ClassBuilder.h"
#include "forms/ButtonKey.h"
#include "forms/RigAutoPlay.h"
#include "forms/axe/AxeArena.h"
#include "forms/axe/MovementInput.h"
#include "forms/axe/ThrowController.h"
#include "forms/vehicles/RegisterVehicles.h"

void registerFormsComponents() {
    using engine::registerComponent;
    registerComponent<ButtonKey>("ButtonKey");
    registerComponent<RigAutoPlay>("RigAutoPlay");
    registerVehicleComponents();
    registerComponent<ThrowController>("ThrowController");
    registerComponent<MovementInput>("MovementInput");
    registerComponent<AxeArena>("AxeArena");
}
