#include "engine/kits/Register.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/World.h"

namespace engine {

void registerKitsComponents() {
}

void installKits(World& world, const EngineOptions& options) {
}

} // namespace engine
