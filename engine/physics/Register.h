#pragma once
#include "engine/core/EngineOptions.h"

namespace engine {
class World;
/// Registers RigidBody, the colliders and CharacterController.
void registerPhysicsComponents();
/// Reads content/layers.json (layer names and the collision matrix) and adds the physics
/// world to a world.
void installPhysics(World& world, const EngineOptions& options);
} // namespace engine
