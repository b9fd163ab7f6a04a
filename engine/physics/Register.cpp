/*
 * Makes the physics components known to the component registry and attaches a physics world to a
 * World. registerPhysicsComponents deals with types and a process-wide reset hook, while
 * installPhysics works on one world. It loads the collision layers before it creates the
 * PhysicsWorld, then hands over the components that are already live.
 */
#include "engine/physics/Register.h"

#include "engine/core/GameComponent.h"
#include "engine/core/ClassBuilder.h"
#include "engine/core/Layers.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/CollisionLayers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void registerPhysicsComponents() {
    registerComponent<RigidBody>("RigidBody");
    {
        // The abstract base: its fields are inherited by every collider; it cannot be added.
        ClassInfo& info = ComponentRegistry::get().add("Collider", typeid(Collider));
        // A filled isInstance marks an earlier registration, so a repeated call does not describe
        // the Collider fields twice.
        if (!info.isInstance) {
            info.isInstance = [](const GameComponent& c) { return dynamic_cast<const Collider*>(&c) != nullptr; };
            ClassBuilder<Collider> b(info);
            Collider::describe(b);
        }
    }
    registerComponent<BoxCollider, Collider>("BoxCollider");
    registerComponent<SphereCollider, Collider>("SphereCollider");
    registerComponent<CapsuleCollider, Collider>("CapsuleCollider");
    registerComponent<MeshCollider, Collider>("MeshCollider");
    registerComponent<CharacterController, Collider>("CharacterController");
    static bool resetHooked = false;
    if (!resetHooked) {
        resetHooked = true;
        StaticState::onReset([] { CollisionLayers::reset(); });
    }
}

void installPhysics(World& world, const EngineOptions& options) {
    // A world that already has physics keeps it: a second call neither reloads the layers nor adds
    // live components again.
    if (world.system<PhysicsWorld>()) return;
    CollisionLayers::load(options.contentDir + "/layers.json");
    world.addSystem(std::make_unique<PhysicsWorld>());
    // Whatever is live already (physics installed after objects were made) joins now.
    PhysicsWorld& physics = *world.system<PhysicsWorld>();
    // Every live body is handed over before the first collider. A RigidBody that is not live yet
    // is skipped here and joins through its own onActivate.
    for (RigidBody* b : world.findAll<RigidBody>())
        if (b->live()) physics.bodyAdded(*b);
    for (Collider* c : world.findAll<Collider>())
        if (c->live()) physics.colliderAdded(*c);
}

} // namespace engine
