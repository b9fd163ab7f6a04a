#pragma once
#include "engine/core/EngineOptions.h"

namespace engine {
class World;
}

/// Registers the component classes of every engine and game folder that is built.
/// Safe to call more than once.
void registerAllComponents();
/// Adds every engine folder's systems to a world (content, physics, render, ui, input,
/// audio, anim, device, kits, in that order).
void installAllSystems(engine::World& world, const engine::EngineOptions& options);
