#include "menus/Register.h"

#include "engine/core/ClassBuilder.h"

void registerMenusComponents() {
    using engine::registerComponent;
}
