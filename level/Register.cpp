/*
 * Fills the engine's component registry with the level's classes, each paired with a text name, in
 * one plain run of calls that neither depend on each other nor return anything.
 */
#include "level/Register.h"

#include "engine/core/ClassBuilder.h"
#include "level/DeepWater.h"
#include "level/FormGate.h"
#include "level/LevelAutopilot.h"
#include "level/Story.h"
#include "level/TimeController.h"
#include "level/TrafficRoutes.h"
#include "level/levelmanager.h"
#include "level/levelmusic.h"
#include "level/missions.h"
#include "level/mygamemanager.h"
#include "level/newpick.h"
#include "level/neweffects.h"
#include "level/objopener2.h"

// The text is the registered name, and the compiler does not tie it to the class: renaming a class
// leaves its entry as it was. The names here match the class names exactly.
void registerLevelComponents() {
    using engine::registerComponent;
    registerComponent<levelmanager>("levelmanager");
    registerComponent<mygamemanager>("mygamemanager");
    registerComponent<TimeController>("TimeController");
    registerComponent<missions>("missions");
    registerComponent<Story>("Story");
    registerComponent<newpick>("newpick");
    registerComponent<levelmusic>("levelmusic");
    registerComponent<objopener2>("objopener2");
    registerComponent<TrafficRoutes>("TrafficRoutes");
    registerComponent<neweffects>("neweffects");
    registerComponent<FormGate>("FormGate");
    registerComponent<LevelAutopilot>("LevelAutopilot");
    registerComponent<DeepWater>("DeepWater");
}
