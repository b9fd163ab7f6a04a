#pragma once
#include "engine/core/EngineOptions.h"

namespace engine {
class World;
/// Registers every kit component class.
void registerKitsComponents();
/// Adds the kits' engine systems (tweens, ...) to a world.
void installKits(World& world, const EngineOptions& options);
} // namespace engine
