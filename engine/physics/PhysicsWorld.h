#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Contact.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

class btCollisionObject;
class btCollisionShape;
class btConvexShape;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace engine {

class Collider;
class RigidBody;
class SceneObject;
class VehicleBody;
struct PhysicsPair;
struct PhysicsEntry;

/// The Bullet world behind the components. Each fixed step (after every onPhysicsStep):
///   1. sync: colliders and bodies that were activated, deactivated or changed are placed
///      again; transforms written by game code reach their collision objects;
///   2. Bullet steps exactly one fixed tick;
///   3. moved bodies are written back to their transforms;
///   4. the touching pairs are read once from Bullet's manifolds and diffed against the
///      previous step; then events go out, in this order: contact ends and zone leaves,
///      then contact begins and zone entries, then zone stays (pairs ordered by the
///      colliders' creation order). Each event goes to the live components of the
///      collider's object and, when it is a child of a body, of the body's object too.
///
/// The passes of 1 and 3 visit only what may have changed: bodies awake after the last two
/// steps, controllers and triggers riding on bodies, entries just built, bodies game code
/// wrote to (velocity, forces, sleep), and objects whose transform or layer game code wrote
/// (the world's TransformWrites). Fields of resting bodies and of still colliders (sizes,
/// centres, mass, gravity, freezes) are read by a sweep: every entry in a small world, and
/// in a large one (over kSweepEntries) a slice each step, all of them within kSweepSteps
/// steps; a write to the object's transform, or wakeUp(), has them read at the next step.
/// A collider that leaves the simulation (deactivated, disabled or destroyed) while touching
/// sends the leave / end events to the other side at that moment, naming itself as the
/// other collider; it receives none itself. docs/engine-physics.md has the whole story.
class PhysicsWorld : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    int order() const override { return -100; }
    void fixedStep(World& world, float dt) override;
    void objectDestroyed(World& world, SceneObject& object) override;

    /// Brings the Bullet world in line with the components and transforms now (the step
    /// and the first cast of each frame and step do this by themselves).
    void sync();
    /// Builds now the collision objects of what under `root` is not in play yet (objects
    /// inactive): lone colliders and zones, and bodies with their solid colliders, and keeps
    /// them with their components: a pickup, a zone or a pooled enemy placed at load and
    /// shown later then enters the world without building anything.
    void prepareInactive(SceneObject& root);

    bool lineCast(const Vec3& from, const Vec3& to, LayerMask mask, RaycastHit& hit);
    Vec3 gravity() const;
    void setGravity(const Vec3& g);
    /// Resting bodies fall asleep (the default); off keeps every body simulated.
    void setSleepingAllowed(bool allowed);
    bool sleepingAllowed() const { return sleepingAllowed_; }

    uint64_t steps() const { return steps_; }
    size_t collisionObjectCount() const;
    void countResources(ResourceCounts& out) const override;
    btDiscreteDynamicsWorld& bullet();
    /// The Bullet body of a rigid body in the world, or nullptr.
    btRigidBody* bulletBody(const RigidBody& body) const;
    /// The same, for game code writing to it (velocity, forces, sleep): the body is polled
    /// at the next step, awake or not.
    btRigidBody* bulletBodyToWrite(const RigidBody& body);
    /// Every entry in a world of at most this many is polled each step; above it, the
    /// fields of resting entries are swept within kSweepSteps steps.
    static constexpr size_t kSweepEntries = 32;
    static constexpr size_t kSweepSteps = 32;

    // --- called by the components -------------------------------------------------------
    void colliderAdded(Collider& c);
    void colliderRemoved(Collider& c);
    void bodyAdded(RigidBody& b);
    void bodyRemoved(RigidBody& b);
    /// Raycast vehicles: their wheels act on their chassis before each Bullet tick.
    void vehicleAdded(VehicleBody& v);
    void vehicleRemoved(VehicleBody& v);
    /// Sweeps a convex shape from -> to against solid colliders that `layer` touches,
    /// skipping `ignore`. Returns the hit fraction (1 = nothing hit) and the normal.
    float sweep(const btConvexShape& shape, const Vec3& from, const Vec3& to, const Quat& rotation, int layer,
                const btCollisionObject* ignore, Vec3& normal);
    /// The Bullet body of `b`, in the world or kept while it is out (nullptr if never built).
    btRigidBody* keptBulletBody(const RigidBody& b) const;
    /// The collision object a collider is in (nullptr if none).
    const btCollisionObject* collisionObjectOf(const Collider& c) const;

    struct Impl;

private:
    enum class Event { ZoneEntered, ZoneStay, ZoneLeft, Contact, ContactEnd };
    void markPending(Collider& c);
    /// The bodies part of prepareInactive(): inactive bodies with their solid colliders.
    void prepareInactiveBodies(SceneObject& object);
    void processPending();
    void place(Collider& c);
    void rebuild(int entry);
    /// Re-adds the kept collision object of an entry whose colliders, sizes and layout are
    /// the ones it was built from (a changed scale is followed by rescaling the kept shapes);
    /// false when it must be built anew.
    bool reuseKept(int entry);
    /// An entry in the world whose objects only changed scale: its shapes are rescaled in
    /// place and it stays in the world, with its pairs, velocity and collision object.
    bool rescaleInWorld(int entry);
    /// The same colliders, fields, kinematic flag and single-or-compound layout as the
    /// entry's shapes were built from (its objects' scale aside).
    bool builtAsNow(int entry) const;
    /// Rescales the shapes of the colliders whose object's scale moved since they were built;
    /// false when one cannot (the entry must then be built anew). `changed`: one did.
    bool followScale(int entry, bool& changed);
    /// Puts the entry's colliders at their places of now (centres scaled with their objects).
    void replaceChildren(int entry);
    /// Puts a built entry's collision object into Bullet's world with its layer and pose.
    void enterWorld(int entry);
    void applyBodySettings(int entry);
    /// Sees what game code changed (fields, transforms, layers) and brings it to Bullet.
    void pollAndSync(bool stepping);
    /// Lists in impl_->visit the entries this poll reads (see the class comment).
    void gatherVisits(bool stepping);
    void pollEntry(int index, bool stepping);
    /// Per entry, the touching pairs of the last dispatch (for the resting shortcut).
    void countTouching();
    void pollCollider(Collider& c, PhysicsEntry& e);
    void writeBack();
    void collectPairs();
    void dispatch();
    void send(PhysicsPair& p, Event ev);
    /// measured: a begin, whose points and velocities were read this step; ends carry none.
    void fillContact(Contact& ct, Collider& self, Collider& other, const PhysicsPair& p, bool selfIsA, bool measured) const;
    /// Runs the hook on the live components of self's object and of its body's object.
    /// Stops early when *stop turns true (a collider of the pair left meanwhile).
    void deliver(Collider& self, Collider& other, Event ev, const Contact& contact, const bool* stop);
    void syncIfStale();

    std::unique_ptr<Impl> impl_;
    bool sleepingAllowed_ = true;
    uint64_t steps_ = 0;
};

} // namespace engine
