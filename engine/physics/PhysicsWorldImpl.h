#pragma once
// The private state of PhysicsWorld: Bullet's objects, our collision object entries and
// the touching pairs of the last step.
#include <algorithm>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

/// Bits of btCollisionObject::getUserIndex2(): what the layer filter needs to know. Above
/// them, the body the object belongs to (its entry + 1; 0 for none): a body's own parts
/// never report each other.
enum EntryFlags : int { kTriggerFlag = 1, kDynamicFlag = 2, kMovingFlag = 4, kBodyShift = 3 };

/// One Bullet collision object and the colliders that make its shape.
struct PhysicsEntry {
    enum class Kind : uint8_t { Free, Static, Body, Trigger, Controller };
    // What every step reads comes first, to share a cache line.
    Kind kind = Kind::Free;
    bool compound = false;
    bool dirty = false;
    bool inBullet = false;
    bool follows = false;              ///< a trigger riding on a body: kinematic
    int layer = 0;
    int bodyEntry = -1;                ///< the body entry it belongs to (itself for a body)
    uint32_t syncedVersion = 0;
    SceneObject* object = nullptr;     ///< whose pose the collision object takes
    RigidBody* body = nullptr;         ///< Kind::Body
    std::unique_ptr<btCollisionObject> co;
    Vec3 preVelocity{0, 0, 0};         ///< linear velocity just before the step
    // Read when the entry is built, or for events.
    std::unique_ptr<btCompoundShape> compoundShape;
    std::vector<std::unique_ptr<btCollisionShape>> shapes; ///< owned; outlive their colliders
    std::vector<Collider*> colliders;  ///< placed colliders; nullptr = removed since the build
    std::vector<Collider*> children;   ///< compound child index -> collider
    std::vector<uint32_t> built;       ///< serials of the colliders the shapes were built from, in order
    btTransform offset = btTransform::getIdentity(); ///< single shape: pose in the object's space

    /// Back to a fresh entry, keeping the room of its lists: entries are reused, so freeing
    /// and rebuilding one in a steady frame does not allocate.
    void reset() {
        auto keptShapes = std::move(shapes);
        auto keptColliders = std::move(colliders);
        auto keptChildren = std::move(children);
        auto keptBuilt = std::move(built);
        *this = PhysicsEntry(); // the collision object goes before the shapes it uses
        keptShapes.clear();
        keptColliders.clear();
        keptChildren.clear();
        keptBuilt.clear();
        shapes = std::move(keptShapes);
        colliders = std::move(keptColliders);
        children = std::move(keptChildren);
        built = std::move(keptBuilt);
    }
};

/// Where and how hard a pair touched, kept for the step in which its contact begins.
struct PairDetail {
    int count = 0;
    Vec3 points[4];
    Vec3 normal{0, 0, 0};           ///< from b toward a
    Vec3 relativeVelocity{0, 0, 0}; ///< a's minus b's
};

/// A touching pair, by the colliders' creation serials (a < b). Small, because every
/// touching pair is sorted and carried every step.
struct PhysicsPair {
    Collider* a = nullptr;
    Collider* b = nullptr;
    uint32_t sa = 0, sb = 0;
    int detail = -1;        ///< index into this step's details; -1 when not read this step
    int ea = -1, eb = -1;   ///< entries of a and b when collected (valid while no collider moved)
    bool zone = false;
    bool announced = false; ///< its begin / enter went out (or is going out)
    uint8_t heard = 0;      ///< sides that heard the begin: bit 0 a, bit 1 b
    uint32_t carriedStamp = 0; ///< == Impl::stamp: present in the previous step and this one
    bool ended = false;     ///< its end / leave went out
    bool gone = false;      ///< a collider left; no more events
    bool operator<(const PhysicsPair& o) const {
        if (sa != o.sa) return sa < o.sa;
        if (sb != o.sb) return sb < o.sb;
        return zone < o.zone;
    }
    bool sameKey(const PhysicsPair& o) const { return sa == o.sa && sb == o.sb && zone == o.zone; }
};

/// Bullet's world, with one change: the predictive contacts of continuous detection are
/// released without freeing their list, so a step with fast bodies allocates nothing.
///
/// It also lists, at the end of each step, the dynamic rigid bodies that are awake (their entry
/// indices, in `awake`): the write-back and the next step's poll visit those and no others.
/// Our bodies have no motion states, so Bullet's own pass over every body here did nothing.
class SteppedWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    std::vector<int>* awake = nullptr;

    void synchronizeMotionStates() override {
        if (!awake) return;
        awake->clear();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            if (const btRigidBody* b = m_nonStaticRigidBodies[i]; b->isActive()) awake->push_back(b->getUserIndex());
    }

protected:
    void createPredictiveContacts(btScalar timeStep) override {
        for (int i = 0; i < m_predictiveManifolds.size(); ++i) m_dispatcher1->releaseManifold(m_predictiveManifolds[i]);
        m_predictiveManifolds.resize(0);
        if (m_nonStaticRigidBodies.size() > 0)
            createPredictiveContactsInternal(&m_nonStaticRigidBodies[0], m_nonStaticRigidBodies.size(), timeStep);
    }
};

/// Bullet's solver with its working lists sized once, for the contacts of a busy scene, so
/// that a step with more contacts than any before does not grow them.
class ReservedSolver : public btSequentialImpulseConstraintSolver {
public:
    explicit ReservedSolver(int contacts) {
        m_tmpSolverBodyPool.reserve(contacts);
        m_tmpSolverContactConstraintPool.reserve(contacts);
        m_tmpSolverContactFrictionConstraintPool.reserve(2 * contacts);
        m_orderTmpConstraintPool.reserve(contacts);
        m_orderFrictionConstraintPool.reserve(2 * contacts);
    }
};

struct LayerFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct PhysicsWorld::Impl {
    /// Room made up front (pairs of the broadphase, contacts of the solver), so that a busy
    /// moment does not grow Bullet's lists in play.
    static constexpr int kReservedPairs = 4096;
    static constexpr int kReservedContacts = 1024;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btHashedOverlappingPairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    ReservedSolver solver{kReservedContacts};
    SteppedWorld world{&dispatcher, &broadphase, &solver, &config};
    LayerFilter filter;

    std::vector<PhysicsEntry> entries;
    std::vector<int> freeEntries;
    std::vector<Collider*> colliders;     ///< every collider in the simulation
    std::vector<RigidBody*> bodies;       ///< every body in the simulation
    std::vector<VehicleBody*> vehicles;   ///< live raycast vehicles, in the order they came
    std::vector<Collider*> pending;       ///< to be (re)placed at the next sync
    std::vector<RigidBody*> pendingBodies;
    std::vector<Collider*> subtree; ///< reused by bodyAdded/bodyRemoved: a body joining or leaving allocates nothing
    std::vector<int> dirty;
    uint32_t nextSerial = 1;
    World* scene = nullptr;               ///< the world of the components (whose transform writes are read)

    // What the per-step passes visit (not every entry: a settled pile costs nothing).
    std::vector<int> awakeNow;            ///< rigid bodies awake after the last step (SteppedWorld)
    std::vector<int> awakeBefore;         ///< ... and after the one before: those that fell asleep
    std::vector<int> movers;              ///< kinematic bodies, controllers, triggers riding on bodies: always polled
    uint64_t placementsAtMovers = ~0ull;
    std::vector<int> touched;             ///< entries whose body game code wrote to since the last poll
    std::vector<int> visit;               ///< this poll's entries, in index order
    std::vector<uint32_t> visitMark;      ///< per entry: the poll that listed it
    uint32_t visitPass = 0;
    size_t sweepCursor = 0;               ///< where the next field sweep starts
    bool visitAll = true;                 ///< the next poll visits every entry (world-wide settings changed)
    std::vector<int> touching;            ///< per entry: touching pairs of the last dispatch
    int zonePairs = 0;                    ///< zone pairs among them
    bool touchingCounted = false;
    bool detailsCleared = false;          ///< every pair of `previous` says it was not read this step
    size_t watched = 0;                   ///< objects this world watches the transform of

    std::vector<PhysicsPair> previous, current;
    std::vector<PhysicsPair> merged;          ///< scratch of the pair collection
    std::vector<PairDetail> details;          ///< this step's, by PhysicsPair::detail
    uint64_t placements = 0;                  ///< bumped whenever a collider changes entry
    uint32_t stamp = 1;                       ///< this dispatch's; moves on after it, so old marks lapse
    int goneThisStep = 0;                     ///< pairs a leaving collider ended since the last dispatch
    /// Set by the pair collection when nothing was read and every touching pair rests: the
    /// touching state is the last step's as it stands, and the dispatch only sends the stays.
    bool allResting = false;
    uint64_t placementsAtCollect = ~0ull;
    std::vector<Contact> contacts;        ///< one per nesting depth of dispatch
    int contactDepth = 0;
    bool dispatching = false;
    uint64_t syncedFrame = ~0ull, syncedStep = ~0ull;

    Impl();
    ~Impl();
    Collider* colliderAt(int entry, int child) const;
};

// Shared by the physics world's sources.
namespace physicsdetail {
float validMass(const RigidBody& b);
btRigidBody* asBody(btCollisionObject* co);
bool isMoving(const PhysicsEntry& e);
int newEntry(PhysicsWorld::Impl& im, PhysicsEntry::Kind kind);
/// Keeps free entries with room in their lists in reserve (topped up after each placement
/// pass when they run low), so that an entry made in play allocates nothing.
void keepSpareEntries(PhysicsWorld::Impl& im);
void removeFromBullet(PhysicsWorld::Impl& im, PhysicsEntry& e);
void freeEntry(PhysicsWorld::Impl& im, int i);
/// Takes entry i out of the world and frees it, moving its Bullet parts (collision object,
/// shapes, what they were built from) into `kept`, the owner's: a deactivated body or lone
/// collider keeps them for its return. The first park of an owner allocates `kept`.
void parkEntry(PhysicsWorld::Impl& im, int i, std::unique_ptr<PhysicsEntry>& kept);
/// Moves kept parts into the fresh entry i (taken by newEntry for the same owner); the next
/// rebuild re-adds them if nothing that shaped them changed.
void takeKept(PhysicsWorld::Impl& im, int i, PhysicsEntry& kept);
void markDirty(PhysicsWorld::Impl& im, int i);
/// Has the next poll visit entry i; a list full beyond its room has it visit every entry
/// instead, so that noting allocates nothing.
inline void noteTouched(PhysicsWorld::Impl& im, int i) {
    if (im.touched.size() < im.touched.capacity()) im.touched.push_back(i);
    else im.visitAll = true;
}
void collectSubtreeColliders(SceneObject& o, std::vector<Collider*>& out);
template <class T>
void eraseValue(std::vector<T>& v, const T& x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}
} // namespace physicsdetail

} // namespace engine
