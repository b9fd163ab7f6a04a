#include "menus/Register.h"

#include "engine/core/ClassBuilder.h"
#include "menus/SoundManager.h"

void registerMenusComponents() {
    using engine::registerComponent;
    registerComponent<SoundManager>("SoundManager");
}
