#pragma once
#include "engine/core/EngineOptions.h"

namespace engine {
class World;
/// Registers AnimationController and the loaders of controller, clip and avatar assets.
void registerAnimComponents();
/// Animation needs no engine system (controllers advance in their onFrame); this registers
/// the components so that every backend is installed the same way.
void installAnim(World& world, const EngineOptions& options);
} // namespace engine
