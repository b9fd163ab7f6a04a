/*
 * Hands four component classes to the engine's registry, each under a string equal to its C++
 * class name; one call registers them all.
 */
#include "menus/services/Register.h"

#include "engine/core/ClassBuilder.h"
#include "menus/services/BestScores.h"
#include "menus/services/FPSDisplay.h"
#include "menus/services/PauseOverlay.h"
#include "menus/services/SoundManager.h"

void registerServicesComponents() {
    engine::registerComponent<SoundManager>("SoundManager");
    engine::registerComponent<FPSDisplay>("FPSDisplay");
    engine::registerComponent<BestScoreText>("BestScoreText");
    engine::registerComponent<PauseOverlay>("PauseOverlay");
}
