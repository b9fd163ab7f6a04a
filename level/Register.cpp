#include "level/Register.h"

#include "engine/core/ClassBuilder.h"
#include "level/LevelCoin.h"
#include "level/Story.h"
#include "level/TimeController.h"
#include "level/levelmanager.h"
#include "level/missions.h"
#include "level/mygamemanager.h"

void registerLevelComponents() {
    using engine::registerComponent;
    registerComponent<levelmanager>("levelmanager");
    registerComponent<mygamemanager>("mygamemanager");
    registerComponent<TimeController>("TimeController");
    registerComponent<missions>("missions");
    registerComponent<Story>("Story");
    registerComponent<LevelCoin>("LevelCoin");
}
