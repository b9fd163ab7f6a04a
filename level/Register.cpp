#include "level/Register.h"

#include "engine/core/ClassBuilder.h"

void registerLevelComponents() {
    using engine::registerComponent;
}
