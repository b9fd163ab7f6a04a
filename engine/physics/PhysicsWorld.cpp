#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameTime.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BulletBlockPool.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionLayers.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/VehicleBody.h"

namespace engine {

using Kind = PhysicsEntry::Kind;
using namespace physicsdetail;

// Decides from integers stored on the collision objects, without touching any component. User
// index 3 holds the layer; user index 2 holds the flags in its low three bits and entry + 1 of the
// owning body above them. Body entry 4 with the dynamic and moving flags gives (5 << 3) | 6 = 46,
// and 46 >> 3 is 5 again.
bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!CollisionLayers::collides(a->getUserIndex3(), b->getUserIndex3())) return false;
    const int fa = a->getUserIndex2(), fb = b->getUserIndex2();
    // The test against 0 matters: objects without a body all carry 0 there and would otherwise
    // count as parts of one body.
    if ((fa >> kBodyShift) != 0 && (fa >> kBodyShift) == (fb >> kBodyShift)) return false; // parts of one body
    const bool ta = fa & kTriggerFlag, tb = fb & kTriggerFlag;
    if (ta && tb) return false;              // zones do not report each other
    if (ta) return fb & kMovingFlag;         // something that moves enters a zone
    if (tb) return fa & kMovingFlag;
    // Flags 4 (moving) and 0 (static) give 4 & 2 = 0, so no pair; either side carrying 2 is enough
    // for one.
    return (fa | fb) & kDynamicFlag;         // solids: at least one is pushed around
}

PhysicsWorld::Impl::Impl() {
    // The pair cache grows its hash table only as pairs arrive: kReservedPairs stand-in pairs,
    // added and taken out before anything else, leave it that big.
    {
        std::vector<btBroadphaseProxy> standIns(size_t(kReservedPairs) + 1);
        for (size_t i = 0; i < standIns.size(); ++i) {
            standIns[i].m_uniqueId = int(i) + 1;
            standIns[i].m_collisionFilterGroup = standIns[i].m_collisionFilterMask = 1;
        }
        for (size_t i = 1; i < standIns.size(); ++i) pairCache.addOverlappingPair(&standIns[0], &standIns[i]);
        for (size_t i = 1; i < standIns.size(); ++i) pairCache.removeOverlappingPair(&standIns[0], &standIns[i], &dispatcher);
    }
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.awake = &awakeNow;
    // Static objects move only when game code moves them; their boxes are updated then.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(btVector3(0, -9.81f, 0));
    entries.reserve(64);
    previous.reserve(1024);
    current.reserve(1024);
    merged.reserve(1024);
    details.reserve(256);
    contacts.resize(4);
    for (auto& c : contacts) c.points.reserve(4);
    // A ray or sweep walks the broadphase tree with a stack kept here: room for a deep tree,
    // so that the first cast through a grown scene does not allocate.
    for (int i = 0; i < broadphase.m_rayTestStacks.size(); ++i) broadphase.m_rayTestStacks[i].reserve(1024);
}

// Members are destroyed in reverse order, so the entries and their collision objects go before the
// world. Everything is taken out here first, or Bullet's world would walk freed objects in its own
// destructor.
PhysicsWorld::Impl::~Impl() {
    for (auto& e : entries) {
        if (!e.inBullet) continue;
        if (auto* rb = asBody(e.co.get())) world.removeRigidBody(rb);
        else world.removeCollisionObject(e.co.get());
        e.inBullet = false;
    }
}

// Maps a Bullet child index back to a collider. A single shape ignores the child index and uses
// slot 0. The result may be nullptr even for a valid index, because removed colliders leave an
// empty slot until the entry is rebuilt.
Collider* PhysicsWorld::Impl::colliderAt(int entry, int child) const {
    if (entry < 0 || entry >= int(entries.size())) return nullptr;
    const PhysicsEntry& e = entries[size_t(entry)];
    if (e.compound) return child >= 0 && child < int(e.children.size()) ? e.children[size_t(child)] : nullptr;
    return e.children.empty() ? nullptr : e.children[0];
}

// The pool serves Bullet before the world's first Bullet object (it also installs itself at start-up).
PhysicsWorld::PhysicsWorld() : impl_((BulletBlockPool::install(), std::make_unique<Impl>())) {}
PhysicsWorld::~PhysicsWorld() = default;

btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return impl_->world; }
size_t PhysicsWorld::collisionObjectCount() const { return size_t(impl_->world.getNumCollisionObjects()); }

void PhysicsWorld::countResources(ResourceCounts& out) const {
    out.emplace_back("bodies", collisionObjectCount());
    // Freed slots stay in the vector, so they are subtracted: 10 slots with 3 on the free list
    // report 7.
    out.emplace_back("physics entries", impl_->entries.size() - impl_->freeEntries.size());
}

Vec3 PhysicsWorld::gravity() const { return bt::vec(impl_->world.getGravity()); }
void PhysicsWorld::setGravity(const Vec3& g) {
    if (!math::finite(g)) {
        Log::write("Physics: refused a non-finite gravity");
        return;
    }
    impl_->world.setGravity(bt::vec(g));
    impl_->visitAll = true;
    for (RigidBody* b : impl_->bodies)
        if (auto* rb = bulletBody(*b)) {
            rb->setGravity(b->useGravity ? bt::vec(g) : btVector3(0, 0, 0));
            rb->activate();
        }
}

void PhysicsWorld::setSleepingAllowed(bool allowed) {
    sleepingAllowed_ = allowed;
    impl_->visitAll = true;
    for (RigidBody* b : impl_->bodies) b->appliedFlags_ = ~0u; // re-applied at the next sync
}

// Returns nullptr for a body without an entry and for one whose object is not in the world at the
// moment, so callers must check.
btRigidBody* PhysicsWorld::bulletBody(const RigidBody& b) const {
    if (b.entry_ < 0 || b.entry_ >= int(impl_->entries.size())) return nullptr;
    const PhysicsEntry& e = impl_->entries[size_t(b.entry_)];
    return e.inBullet ? asBody(e.co.get()) : nullptr;
}

btRigidBody* PhysicsWorld::bulletBodyToWrite(const RigidBody& b) {
    btRigidBody* rb = bulletBody(b);
    if (rb) noteTouched(*impl_, b.entry_);
    return rb;
}

// While a body is out, its entry index is -1 and its collision object lives in kept_, which is why
// the second lookup is needed.
btRigidBody* PhysicsWorld::keptBulletBody(const RigidBody& b) const {
    if (btRigidBody* rb = bulletBody(b)) return rb;
    return b.kept_ ? asBody(b.kept_->co.get()) : nullptr;
}

const btCollisionObject* PhysicsWorld::collisionObjectOf(const Collider& c) const {
    if (c.entry_ < 0 || c.entry_ >= int(impl_->entries.size())) return nullptr;
    const PhysicsEntry& e = impl_->entries[size_t(c.entry_)];
    return e.inBullet ? e.co.get() : nullptr;
}

// --- entries ------------------------------------------------------------------------------

namespace physicsdetail {

// A zero, negative or non-finite mass becomes 1. Bullet takes zero mass to mean a static object,
// so it must not pass through.
float validMass(const RigidBody& b) {
    if (std::isfinite(b.mass) && b.mass > 0) return b.mass;
    return 1.0f;
}

btRigidBody* asBody(btCollisionObject* co) { return co ? btRigidBody::upcast(co) : nullptr; }

bool isMoving(const PhysicsEntry& e) {
    return e.kind == Kind::Body || e.kind == Kind::Controller || (e.kind == Kind::Trigger && e.follows);
}

// Reuses the most recently freed slot before growing the list. Growth may move every entry, so a
// PhysicsEntry reference must not be held across this call; the index stays valid.
int newEntry(PhysicsWorld::Impl& im, Kind kind) {
    int i;
    if (!im.freeEntries.empty()) {
        i = im.freeEntries.back();
        im.freeEntries.pop_back();
    } else {
        i = int(im.entries.size());
        im.entries.emplace_back();
        // Every entry may be freed at once (a level that deactivates everything): room for
        // that, made while the world grows, so that freeing one in play allocates nothing.
        if (im.freeEntries.capacity() < im.entries.capacity()) im.freeEntries.reserve(im.entries.capacity());
    }
    PhysicsEntry& e = im.entries[size_t(i)];
    e.reset();
    e.kind = kind;
    return i;
}

namespace {
/// The poll's lists hold at most every entry: room for that, made as the world grows.
void reservePollLists(PhysicsWorld::Impl& im) {
    const size_t room = im.entries.capacity();
    for (auto* list : {&im.awakeNow, &im.awakeBefore, &im.visit, &im.touched})
        if (list->capacity() < room) list->reserve(room);
    if (im.visitMark.size() < room) im.visitMark.resize(room, 0);
    if (im.touching.size() < room) im.touching.resize(room, 0);
}
} // namespace

void keepSpareEntries(PhysicsWorld::Impl& im) {
    reservePollLists(im);
    const size_t low = im.entries.size() / 8 + 8;
    if (im.freeEntries.size() >= low) return;
    // Below the low mark: up to twice as many, so that a run of new entries in play (racers
    // turned into triggers, colliders switched on) takes ready ones instead of growing lists.
    const size_t target = 2 * low;
    const size_t add = target - im.freeEntries.size();
    im.entries.reserve(im.entries.size() + add);
    im.freeEntries.reserve(im.entries.capacity());
    for (size_t n = 0; n < add; ++n) {
        PhysicsEntry& e = im.entries.emplace_back();
        e.shapes.reserve(2);
        e.colliders.reserve(2);
        e.children.reserve(2);
        e.built.reserve(2);
        im.freeEntries.push_back(int(im.entries.size() - 1));
    }
    // Handed out from the back: the lowest first, as a growing list would.
    std::reverse(im.freeEntries.end() - std::ptrdiff_t(add), im.freeEntries.end());
    reservePollLists(im);
}

// Only takes the object out of the world; the entry still owns it. The inBullet flag makes a
// second call harmless.
void removeFromBullet(PhysicsWorld::Impl& im, PhysicsEntry& e) {
    if (!e.inBullet) return;
    if (auto* rb = asBody(e.co.get())) im.world.removeRigidBody(rb);
    else im.world.removeCollisionObject(e.co.get());
    e.inBullet = false;
}

void freeEntry(PhysicsWorld::Impl& im, int i) {
    // Touching pairs remember entry indices, which hold only while no collider changes entry; this
    // counter records such changes.
    ++im.placements;
    PhysicsEntry& e = im.entries[size_t(i)];
    // Must come before the reset, which destroys the collision object Bullet still points to.
    removeFromBullet(im, e);
    e.reset();
    im.freeEntries.push_back(i);
}

void parkEntry(PhysicsWorld::Impl& im, int i, std::unique_ptr<PhysicsEntry>& kept) {
    PhysicsEntry& e = im.entries[size_t(i)];
    removeFromBullet(im, e);
    // Nothing was built, so there is nothing to keep. freeEntry counts the placement itself, hence
    // the increment below this return.
    if (!e.co) {
        freeEntry(im, i);
        return;
    }
    ++im.placements;
    if (!kept) kept = std::make_unique<PhysicsEntry>();
    kept->reset();
    std::swap(*kept, e); // the entry gets the kept one's empty lists, so neither side allocates again
    kept->dirty = false;
    // The collider pointers are dropped because colliders may come and go meanwhile; the serials
    // in built still tell what the shapes were made from.
    kept->colliders.clear();
    e.reset();
    im.freeEntries.push_back(i);
}

// Only the kind of the fresh entry survives the swap. Colliders must be listed after this call,
// since the list is emptied here.
void takeKept(PhysicsWorld::Impl& im, int i, PhysicsEntry& kept) {
    PhysicsEntry& e = im.entries[size_t(i)];
    const Kind kind = e.kind;
    std::swap(e, kept);
    kept.reset();
    e.kind = kind;
    e.dirty = false;
    e.inBullet = false;
    e.colliders.clear();
}

void markDirty(PhysicsWorld::Impl& im, int i) {
    PhysicsEntry& e = im.entries[size_t(i)];
    // The flag keeps an index from being queued twice.
    if (!e.dirty) {
        e.dirty = true;
        im.dirty.push_back(i);
    }
}


// Depth first, an object's own colliders before those of its children. It appends without
// clearing, so callers empty the list first, and it does not filter out disabled colliders.
void collectSubtreeColliders(SceneObject& o, std::vector<Collider*>& out) {
    for (auto& comp : o.allComponents())
        if (auto* c = dynamic_cast<Collider*>(comp.get())) out.push_back(c);
    for (auto& ch : o.children()) collectSubtreeColliders(*ch, out);
}

} // namespace physicsdetail

// --- membership -----------------------------------------------------------------------------

void PhysicsWorld::markPending(Collider& c) {
    if (c.pending_) return;
    c.pending_ = true;
    impl_->pending.push_back(&c);
}

void PhysicsWorld::colliderAdded(Collider& c) {
    Impl& im = *impl_;
    im.scene = &c.world();
    if (c.serial_ == 0) c.serial_ = im.nextSerial++;
    if (c.listIndex_ < 0) {
        c.listIndex_ = int(im.colliders.size());
        im.colliders.push_back(&c);
    }
    c.inWorld_ = true;
    markPending(c);
}

void PhysicsWorld::prepareInactive(SceneObject& root) {
    Impl& im = *impl_;
    std::vector<Collider*>& cs = im.subtree;
    cs.clear();
    collectSubtreeColliders(root, cs);
    for (Collider* c : cs) {
        // Skips colliders already in the simulation, disabled ones and those that already hold a
        // built object, so repeated calls cost little.
        if (c->listIndex_ >= 0 || !c->enabled() || (c->kept_ && c->kept_->co)) continue;
        bool onBody = false;
        for (SceneObject* o = &c->object(); o && !onBody; o = o->parent())
            for (auto& comp : o->allComponents())
                if (auto* b = dynamic_cast<RigidBody*>(comp.get()); b && b->enabled()) onBody = true;
        if (onBody) continue;
        const bool controller = dynamic_cast<CharacterController*>(c) != nullptr;
        if (c->serial_ == 0) c->serial_ = im.nextSerial++;
        // The controller test comes first, so a controller with isTrigger set is still a
        // controller.
        const int i = newEntry(im, controller ? Kind::Controller : c->isTrigger ? Kind::Trigger : Kind::Static);
        im.entries[size_t(i)].object = &c->object();
        im.entries[size_t(i)].colliders.push_back(c);
        // Built into the world and taken out again at once: no step sees it, no event goes out.
        rebuild(i);
        parkEntry(im, i, c->kept_);
        // The slot is back on the free list; a stale index would point at whichever owner takes it
        // next.
        c->entry_ = -1;
        c->inWorld_ = false;
    }
    // Emptied before the call below, which fills the same scratch list.
    cs.clear();
    prepareInactiveBodies(root);
}

namespace {
/// The enabled body a collider moves with, live or not (nullptr: static).
RigidBody* enabledBodyOf(Collider& c) {
    // Walks upward from the collider's own object, so the nearest enabled body wins.
    for (SceneObject* o = &c.object(); o; o = o->parent())
        for (auto& comp : o->allComponents())
            if (auto* b = dynamic_cast<RigidBody*>(comp.get()); b && b->enabled()) return b;
    return nullptr;
}
} // namespace

void PhysicsWorld::prepareInactiveBodies(SceneObject& o) {
    Impl& im = *impl_;
    for (auto& comp : o.allComponents()) {
        auto* b = dynamic_cast<RigidBody*>(comp.get());
        if (!b || !b->enabled() || b->listIndex_ >= 0 || (b->kept_ && b->kept_->co)) continue;
        // Its solid colliders, down to the next body, in the order a later entry lists them.
        std::vector<Collider*>& cs = im.subtree;
        cs.clear();
        collectSubtreeColliders(o, cs);
        const int i = newEntry(im, Kind::Body);
        PhysicsEntry& e = im.entries[size_t(i)];
        e.body = b;
        e.object = &o;
        for (Collider* c : cs) {
            // A collider under a nested body belongs to that body: with a crate body below a truck
            // body, the crate's colliders are left for the crate's own turn.
            if (!c->enabled() || c->listIndex_ >= 0 || c->isTrigger || dynamic_cast<CharacterController*>(c) ||
                enabledBodyOf(*c) != b)
                continue;
            if (c->serial_ == 0) c->serial_ = im.nextSerial++;
            e.colliders.push_back(c);
        }
        cs.clear();
        b->entry_ = i;
        // As for a lone collider: in the world and out again before any step.
        rebuild(i);
        // The links are cut before parking, because parkEntry empties this collider list.
        for (Collider* c : im.entries[size_t(i)].colliders) {
            c->entry_ = -1;
            c->inWorld_ = false;
        }
        parkEntry(im, i, b->kept_);
        b->entry_ = -1;
        break; // one body per object
    }
    for (size_t k = 0; k < o.children().size(); ++k) prepareInactiveBodies(*o.children()[k]);
}

// Works in a fixed order: end events while the collider is still registered, then its entry, then
// the pending list, and last the collider list. A second call returns at once.
void PhysicsWorld::colliderRemoved(Collider& c) {
    Impl& im = *impl_;
    if (c.listIndex_ < 0) return;
    // Say goodbye to everything it was touching, before it is gone.
    auto farewell = [&](PhysicsPair& p, bool send) {
        if (p.gone || (p.a != &c && p.b != &c)) return;
        // Set before anything is delivered, so a handler that removes the other collider does not
        // end this pair again.
        p.gone = true;
        ++im.goneThisStep;
        if (!send) return;
        Collider& other = p.a == &c ? *p.b : *p.a;
        // A side that has not heard the begin yet (the pair ends while its begin goes out)
        // hears no end either.
        if (!other.inWorld_ || !(p.heard & (&other == p.a ? 1 : 2))) return;
        // The depth picks the Contact slot, so a handler that removes another collider fills a
        // different one.
        ++im.contactDepth;
        if (size_t(im.contactDepth) >= im.contacts.size()) im.contacts.resize(size_t(im.contactDepth) + 1);
        Contact& ct = im.contacts[size_t(im.contactDepth)];
        fillContact(ct, other, c, p, &other == p.a, false);
        deliver(other, c, p.zone ? Event::ZoneLeft : Event::ContactEnd, ct, nullptr);
        --im.contactDepth;
    };
    for (size_t i = 0; i < im.previous.size(); ++i) {
        PhysicsPair& p = im.previous[i];
        // During a dispatch a pair that goes on touching is in both lists. Its stamp then matches,
        // so the copy here stays silent and the one in current sends the end.
        farewell(p, p.carriedStamp != im.stamp && !p.ended);
    }
    if (im.dispatching)
        for (size_t i = 0; i < im.current.size(); ++i) {
            PhysicsPair& p = im.current[i];
            farewell(p, p.announced);
        }

    if (c.entry_ >= 0) {
        ++im.placements;
        PhysicsEntry& e = im.entries[size_t(c.entry_)];
        if (e.kind != Kind::Body) {
            // Its own collision object: kept with it for its return.
            parkEntry(im, c.entry_, c.kept_);
        } else {
            for (auto& slot : e.colliders)
                if (slot == &c) slot = nullptr;
            // Slots are emptied, not erased, since Bullet's child indices still refer to the old
            // layout: in [x, c, y] child 2 must remain y until the rebuild.
            for (auto& slot : e.children)
                if (slot == &c) slot = nullptr;
            markDirty(im, c.entry_);
        }
        c.entry_ = -1;
    }
    if (c.pending_) {
        // A pointer left in the list would be followed at the next sync, when the collider may
        // already be destroyed.
        eraseValue(im.pending, &c);
        c.pending_ = false;
    }
    // The last collider fills the gap: removing p from [p, q, r] leaves [r, q] with r at index 0.
    // The index of c is set to -1 last, which also covers c being the last one.
    const int li = c.listIndex_;
    im.colliders[size_t(li)] = im.colliders.back();
    im.colliders[size_t(li)]->listIndex_ = li;
    im.colliders.pop_back();
    c.listIndex_ = -1;
    c.inWorld_ = false;
}

void PhysicsWorld::bodyAdded(RigidBody& b) {
    Impl& im = *impl_;
    if (b.listIndex_ >= 0) return;
    im.scene = &b.world();
    b.listIndex_ = int(im.bodies.size());
    im.bodies.push_back(&b);
    im.pendingBodies.push_back(&b);
    std::vector<Collider*>& cs = im.subtree;
    cs.clear();
    collectSubtreeColliders(b.object(), cs);
    for (Collider* c : cs)
        if (c->listIndex_ >= 0) markPending(*c);
}

void PhysicsWorld::bodyRemoved(RigidBody& b) {
    Impl& im = *impl_;
    if (b.listIndex_ < 0) return;
    if (b.entry_ >= 0) {
        PhysicsEntry& e = im.entries[size_t(b.entry_)];
        if (auto* rb = asBody(e.co.get()); rb && e.inBullet) {
            // Kept for when it comes back.
            b.velocity_ = bt::vec(rb->getLinearVelocity());
            b.angularVelocity_ = bt::vec(rb->getAngularVelocity());
        }
        ++im.placements;
        // Runs before parkEntry, which empties the list. The colliders stay in the simulation and
        // are queued to be placed without this body.
        for (Collider* c : e.colliders)
            if (c) {
                c->entry_ = -1;
                markPending(*c);
            }
        parkEntry(im, b.entry_, b.kept_); // its collision object and shapes wait for its return
        b.entry_ = -1;
    }
    // Triggers that rode on it stand still from now on.
    std::vector<Collider*>& cs = im.subtree;
    cs.clear();
    collectSubtreeColliders(b.object(), cs);
    for (Collider* c : cs)
        if (c->listIndex_ >= 0 && c->entry_ >= 0 && im.entries[size_t(c->entry_)].follows) markPending(*c);
    eraseValue(im.pendingBodies, &b);
    const int li = b.listIndex_;
    im.bodies[size_t(li)] = im.bodies.back();
    im.bodies[size_t(li)]->listIndex_ = li;
    im.bodies.pop_back();
    b.listIndex_ = -1;
}

void PhysicsWorld::vehicleAdded(VehicleBody& v) {
    if (v.listIndex_ >= 0) return;
    v.listIndex_ = int(impl_->vehicles.size());
    impl_->vehicles.push_back(&v);
}

void PhysicsWorld::vehicleRemoved(VehicleBody& v) {
    if (v.listIndex_ < 0) return;
    // Keep the order (determinism): vehicles are few.
    impl_->vehicles.erase(impl_->vehicles.begin() + v.listIndex_);
    // Everything behind the gap moved down by one: removing index 1 of 4 turns 2 and 3 into 1 and
    // 2.
    for (size_t i = size_t(v.listIndex_); i < impl_->vehicles.size(); ++i) impl_->vehicles[i]->listIndex_ = int(i);
    v.listIndex_ = -1;
}

void PhysicsWorld::objectDestroyed(World&, SceneObject& object) {
    // Live components already left through onDeactivate; this catches anything that did not.
    for (auto& comp : object.allComponents()) {
        // Each of these calls returns at once when the component is no longer registered.
        if (auto* c = dynamic_cast<Collider*>(comp.get())) colliderRemoved(*c);
        else if (auto* b = dynamic_cast<RigidBody*>(comp.get())) bodyRemoved(*b);
        else if (auto* v = dynamic_cast<VehicleBody*>(comp.get())) vehicleRemoved(*v);
    }
}

// --- the step ----------------------------------------------------------------------------

void PhysicsWorld::fixedStep(World&, float dt) {
    Impl& im = *impl_;
    processPending();
    pollAndSync(true);
    processPending();
    for (VehicleBody* v : im.vehicles) v->prepareStep(*this, dt);
    std::swap(im.awakeBefore, im.awakeNow); // the step lists the awake ones anew
    im.world.stepSimulation(dt, 0, dt);
    ++steps_;
    writeBack();
    collectPairs();
    dispatch();
    if (World* w = World::current()) im.syncedFrame = w->frame();
    im.syncedStep = steps_;
}

void PhysicsWorld::sync() {
    Impl& im = *impl_;
    processPending();
    pollAndSync(false);
    processPending();
    if (World* w = World::current()) im.syncedFrame = w->frame();
    im.syncedStep = steps_;
}

void PhysicsWorld::syncIfStale() {
    const World* w = World::current();
    // Stale means a new frame or step since the last sync, or work still queued; without a World
    // it syncs each time. A transform written later in the same frame is not among these tests;
    // calling sync() directly brings it over.
    if (!w || w->frame() != impl_->syncedFrame || steps_ != impl_->syncedStep || !impl_->pending.empty() ||
        !impl_->dirty.empty() || !impl_->pendingBodies.empty())
        sync();
}

} // namespace engine
