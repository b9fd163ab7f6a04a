#include "menus/Register.h"

#include "engine/core/ClassBuilder.h"
#include "menus/MainMenu.h"

void registerMenusComponents() {
    using engine::registerComponent;
    registerComponent<MainMenu>("MainMenu");
}
