#include "menus/services/Register.h"

#include "engine/core/ClassBuilder.h"
#include "menus/services/SoundManager.h"

void registerServicesComponents() { engine::registerComponent<SoundManager>("SoundManager"); }
