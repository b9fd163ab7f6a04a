#pragma once
#include "engine/core/EngineOptions.h"

namespace engine {
class World;
/// Camera, MeshRenderer, Light, RenderSettings, ParticleSystem, TrailRenderer; the material
/// and texture loaders.
void registerRenderComponents();
/// Adds the RenderSystem for the current Window. Headless (or with no window) nothing is
/// added: the components still work as data, nothing is drawn.
void installRender(World& world, const EngineOptions& options);
} // namespace engine
