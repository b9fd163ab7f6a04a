#include "menus/Register.h"

#include "engine/core/ClassBuilder.h"
#include "menus/MainMenu.h"
#include "menus/SoundManager.h"

void registerMenusComponents() {
    using engine::registerComponent;
    registerComponent<MainMenu>("MainMenu");
    registerComponent<SoundManager>("SoundManager");
}
