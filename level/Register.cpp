#include "level/Register.h"

#include "engine/core/ClassBuilder.h"
#include "level/Story.h"
#include "level/TimeController.h"
#include "level/levelmanager.h"
#include "level/levelmusic.h"
#include "level/missions.h"
#include "level/mygamemanager.h"
#include "level/newpick.h"
#include "level/objstopass.h"

void registerLevelComponents() {
    using engine::registerComponent;
    registerComponent<levelmanager>("levelmanager");
    registerComponent<mygamemanager>("mygamemanager");
    registerComponent<TimeController>("TimeController");
    registerComponent<missions>("missions");
    registerComponent<Story>("Story");
    registerComponent<newpick>("newpick");
    registerComponent<objstopass>("objstopass");
    registerComponent<levelmusic>("levelmusic");
}
