#pragma once
#include "engine/core/EngineOptions.h"

namespace engine {
class World;
/// Device services have no components.
void registerDeviceComponents();
/// Reads the options (memory overrides, screen size).
void installDevice(World& world, const EngineOptions& options);
} // namespace engine
