/*
 * Binds the race's component classes to string names spelled like the classes themselves.
 */
#include "minigame/Register.h"

#include "engine/core/ClassBuilder.h"
#include "minigame/PlayerController1.h"
#include "minigame/RaceAutopilot.h"
#include "minigame/UiManager.h"
#include "minigame/aiplayer.h"
#include "minigame/camfollow.h"
#include "minigame/enemCtr.h"
#include "minigame/racemusic.h"

void registerMinigameComponents() {
    using engine::registerComponent;
    // The string is written out separately, so renaming a class leaves its registered name as it
    // was.
    registerComponent<PlayerController1>("PlayerController1");
    registerComponent<enemCtr>("enemCtr");
    registerComponent<UiManager>("UiManager");
    registerComponent<aiplayer>("aiplayer");
    registerComponent<camfollow>("camfollow");
    registerComponent<RaceAutopilot>("RaceAutopilot");
    registerComponent<racemusic>("racemusic");
}
