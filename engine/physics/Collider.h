#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/GameComponent.h"
#include "engine/core/Math.h"

class btCollisionShape;

namespace engine {

class PhysicsWorld;
struct PhysicsEntry;
class RigidBody;

/// Base of every collider. A collider without a rigid body above it (on its object or an
/// ancestor) is static; colliders on a body's object and its descendants form one compound
/// body with it. `isTrigger` and `center` may change at run time: the next physics step
/// rebuilds what changed.
class Collider : public GameComponent {
public:
    bool isTrigger = false; ///< a trigger volume: reports zones, never pushes
    Vec3 center{0, 0, 0};   ///< offset of the shape in the object's space (m, before scale)

    Collider();
    ~Collider() override;

    static void describe(ClassBuilder<Collider>& c);

    /// The body root: the object of the rigid body this collider belongs to, or its own
    /// object when it is static.
    SceneObject& bodyRoot() const;
    /// The rigid body this collider moves with; nullptr when static.
    RigidBody* attachedRigidBody() const;
    /// In the physics world right now (live and placed by the last sync).
    bool inSimulation() const { return inWorld_; }

    void onActivate() override;
    void onDeactivate() override;

protected:
    friend class PhysicsWorld;
    /// The shape in the object's space with this scale (onMovingBody: it belongs to a
    /// dynamic or kinematic body); nullptr for "no shape" (logged).
    /// Sizes that are zero, negative or not finite are clamped or refused here, with one
    /// log line naming the object.
    virtual std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale, bool onMovingBody) const = 0;
    /// Brings `shape`, made by makeShape() for the object's scale `from`, to the scale `to`
    /// in place (same object, nothing allocated), as makeShape(to) would have made it.
    /// False when this kind of shape cannot follow a scale change so: it is then built anew.
    virtual bool rescaleShape(btCollisionShape& shape, const Vec3& from, const Vec3& to) const;
    /// A digest of the fields that shape the collider; a change rebuilds it. Used for the
    /// colliders that cannot name their fields' bytes (meshes).
    virtual uint64_t shapeDigest() const = 0;
    static uint64_t digest(std::initializer_list<float> values);
    /// Simple colliders name the bytes of their size fields (at most 16, contiguous): every
    /// step compares them with what was built, which is cheaper than a digest.
    void watchShapeFields(const void* first, size_t bytes);

private:
    // Placement, owned by PhysicsWorld.
    uint32_t serial_ = 0;        ///< creation-ordered id, stable for event order
    int entry_ = -1;             ///< index of the collision object it is in
    int childIndex_ = -1;        ///< slot in that entry's shape list
    bool shapeChanged() const;
    void rememberShape();
    const void* watched_ = nullptr;
    uint8_t watchedSize_ = 0;
    unsigned char placedBytes_[16] = {}; ///< the watched fields when placed
    unsigned char placedCenter_[sizeof(Vec3)] = {};
    uint64_t placedDigest_ = 0;  ///< shape fields when placed (unwatched colliders)
    bool placedTrigger_ = false;
    Vec3 placedScale_{1, 1, 1};
    uint32_t placedVersion_ = 0; ///< object's transformVersion when its local pose was taken
    bool inWorld_ = false;
    bool pending_ = false;       ///< waiting for the next sync to be (re)placed
    int listIndex_ = -1;         ///< slot in the physics world's list of colliders
    /// A collider with a collision object of its own (static, trigger, controller) keeps it
    /// here while it is out of the world, for its return.
    std::unique_ptr<PhysicsEntry> kept_;
};

} // namespace engine
