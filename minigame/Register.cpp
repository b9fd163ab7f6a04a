#include "minigame/Register.h"

#include "engine/core/ClassBuilder.h"

void registerMinigameComponents() {
    using engine::registerComponent;
}
