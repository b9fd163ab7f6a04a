#pragma once
#include "engine/core/EngineOptions.h"

namespace engine {
class World;
/// Content has no components of its own; registers the template asset loader.
void registerContentComponents();
/// Adds the scene-load system to a world.
void installContent(World& world, const EngineOptions& options);
} // namespace engine
