#pragma once
#include "engine/core/EngineOptions.h"

namespace engine {
class World;
/// Input has no components.
void registerInputComponents();
/// Adds the input system (SDL events, gamepads, the end-of-frame reset) to a world.
void installInput(World& world, const EngineOptions& options);
} // namespace engine
