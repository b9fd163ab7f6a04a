#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameTime.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionLayers.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"

namespace engine {

namespace {
using Kind = PhysicsEntry::Kind;

/// A trigger counts only real overlap, so a zone is not entered early.
constexpr float kTriggerDistance = 0.0f;

template <class T>
void eraseValue(std::vector<T>& v, const T& x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

float validMass(const RigidBody& b) {
    if (std::isfinite(b.mass) && b.mass > 0) return b.mass;
    return 1.0f;
}

btRigidBody* asBody(btCollisionObject* co) { return co ? btRigidBody::upcast(co) : nullptr; }

bool isMoving(const PhysicsEntry& e) {
    return e.kind == Kind::Body || e.kind == Kind::Controller || (e.kind == Kind::Trigger && e.follows);
}
} // namespace

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!CollisionLayers::collides(a->getUserIndex3(), b->getUserIndex3())) return false;
    const int fa = a->getUserIndex2(), fb = b->getUserIndex2();
    if ((fa >> kBodyShift) != 0 && (fa >> kBodyShift) == (fb >> kBodyShift)) return false; // parts of one body
    const bool ta = fa & kTriggerFlag, tb = fb & kTriggerFlag;
    if (ta && tb) return false;              // zones do not report each other
    if (ta) return fb & kMovingFlag;         // something that moves enters a zone
    if (tb) return fa & kMovingFlag;
    return (fa | fb) & kDynamicFlag;         // solids: at least one is pushed around
}

PhysicsWorld::Impl::Impl() {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static objects move only when game code moves them; their boxes are updated then.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(btVector3(0, -9.81f, 0));
    entries.reserve(64);
    previous.reserve(64);
    current.reserve(64);
    contacts.resize(4);
    for (auto& c : contacts) c.points.reserve(4);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& e : entries) {
        if (!e.inBullet) continue;
        if (auto* rb = asBody(e.co.get())) world.removeRigidBody(rb);
        else world.removeCollisionObject(e.co.get());
        e.inBullet = false;
    }
}

Collider* PhysicsWorld::Impl::colliderAt(int entry, int child) const {
    if (entry < 0 || entry >= int(entries.size())) return nullptr;
    const PhysicsEntry& e = entries[size_t(entry)];
    if (e.compound) return child >= 0 && child < int(e.children.size()) ? e.children[size_t(child)] : nullptr;
    return e.children.empty() ? nullptr : e.children[0];
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return impl_->world; }
size_t PhysicsWorld::collisionObjectCount() const { return size_t(impl_->world.getNumCollisionObjects()); }

Vec3 PhysicsWorld::gravity() const { return bt::vec(impl_->world.getGravity()); }
void PhysicsWorld::setGravity(const Vec3& g) {
    if (!math::finite(g)) {
        Log::write("Physics: refused a non-finite gravity");
        return;
    }
    impl_->world.setGravity(bt::vec(g));
    for (RigidBody* b : impl_->bodies)
        if (auto* rb = bulletBody(*b)) {
            rb->setGravity(b->useGravity ? bt::vec(g) : btVector3(0, 0, 0));
            rb->activate();
        }
}

void PhysicsWorld::setSleepingAllowed(bool allowed) {
    sleepingAllowed_ = allowed;
    for (RigidBody* b : impl_->bodies) b->appliedFlags_ = ~0u; // re-applied at the next sync
}

btRigidBody* PhysicsWorld::bulletBody(const RigidBody& b) const {
    if (b.entry_ < 0 || b.entry_ >= int(impl_->entries.size())) return nullptr;
    const PhysicsEntry& e = impl_->entries[size_t(b.entry_)];
    return e.inBullet ? asBody(e.co.get()) : nullptr;
}

const btCollisionObject* PhysicsWorld::collisionObjectOf(const Collider& c) const {
    if (c.entry_ < 0 || c.entry_ >= int(impl_->entries.size())) return nullptr;
    const PhysicsEntry& e = impl_->entries[size_t(c.entry_)];
    return e.inBullet ? e.co.get() : nullptr;
}

// --- membership -----------------------------------------------------------------------------

namespace {
int newEntry(PhysicsWorld::Impl& im, Kind kind) {
    int i;
    if (!im.freeEntries.empty()) {
        i = im.freeEntries.back();
        im.freeEntries.pop_back();
    } else {
        i = int(im.entries.size());
        im.entries.emplace_back();
    }
    PhysicsEntry& e = im.entries[size_t(i)];
    e = PhysicsEntry();
    e.kind = kind;
    return i;
}

void removeFromBullet(PhysicsWorld::Impl& im, PhysicsEntry& e) {
    if (!e.inBullet) return;
    if (auto* rb = asBody(e.co.get())) im.world.removeRigidBody(rb);
    else im.world.removeCollisionObject(e.co.get());
    e.inBullet = false;
}

void freeEntry(PhysicsWorld::Impl& im, int i) {
    ++im.placements;
    PhysicsEntry& e = im.entries[size_t(i)];
    removeFromBullet(im, e);
    e = PhysicsEntry();
    im.freeEntries.push_back(i);
}

void markDirty(PhysicsWorld::Impl& im, int i) {
    PhysicsEntry& e = im.entries[size_t(i)];
    if (!e.dirty) {
        e.dirty = true;
        im.dirty.push_back(i);
    }
}

} // namespace

void PhysicsWorld::markPending(Collider& c) {
    if (c.pending_) return;
    c.pending_ = true;
    impl_->pending.push_back(&c);
}

namespace {
void collectSubtreeColliders(SceneObject& o, std::vector<Collider*>& out) {
    for (auto& comp : o.allComponents())
        if (auto* c = dynamic_cast<Collider*>(comp.get())) out.push_back(c);
    for (auto& ch : o.children()) collectSubtreeColliders(*ch, out);
}
} // namespace

void PhysicsWorld::fillContact(Contact& ct, Collider& self, Collider& other, const PhysicsPair& p, bool selfIsA) const {
    ct.self = &self;
    ct.other = &other;
    ct.otherObject = &other.object();
    ct.points.clear();
    if (p.detail >= 0 && p.detail < int(impl_->details.size())) {
        const PairDetail& d = impl_->details[size_t(p.detail)];
        ct.points.assign(d.points, d.points + d.count);
        ct.normal = selfIsA ? d.normal : -d.normal;
        ct.relativeVelocity = selfIsA ? d.relativeVelocity : -d.relativeVelocity;
    } else {
        // An end: the pair was not read this step, so there is nothing to measure.
        ct.normal = Vec3(0);
        ct.relativeVelocity = Vec3(0);
    }
}

void PhysicsWorld::colliderAdded(Collider& c) {
    Impl& im = *impl_;
    if (c.serial_ == 0) c.serial_ = im.nextSerial++;
    if (c.listIndex_ < 0) {
        c.listIndex_ = int(im.colliders.size());
        im.colliders.push_back(&c);
    }
    c.inWorld_ = true;
    markPending(c);
}

void PhysicsWorld::colliderRemoved(Collider& c) {
    Impl& im = *impl_;
    if (c.listIndex_ < 0) return;
    // Say goodbye to everything it was touching, before it is gone.
    auto farewell = [&](PhysicsPair& p, bool send) {
        if (p.gone || (p.a != &c && p.b != &c)) return;
        p.gone = true;
        if (!send) return;
        Collider& other = p.a == &c ? *p.b : *p.a;
        if (!other.inWorld_) return;
        ++im.contactDepth;
        if (size_t(im.contactDepth) >= im.contacts.size()) im.contacts.resize(size_t(im.contactDepth) + 1);
        Contact& ct = im.contacts[size_t(im.contactDepth)];
        fillContact(ct, other, c, p, &other == p.a);
        deliver(other, c, p.zone ? Event::ZoneLeft : Event::ContactEnd, ct, nullptr);
        --im.contactDepth;
    };
    for (size_t i = 0; i < im.previous.size(); ++i) {
        PhysicsPair& p = im.previous[i];
        farewell(p, !p.carried && !p.ended);
    }
    if (im.dispatching)
        for (size_t i = 0; i < im.current.size(); ++i) {
            PhysicsPair& p = im.current[i];
            farewell(p, p.announced);
        }

    if (c.entry_ >= 0) {
        ++im.placements;
        PhysicsEntry& e = im.entries[size_t(c.entry_)];
        for (auto& slot : e.colliders)
            if (slot == &c) slot = nullptr;
        for (auto& slot : e.children)
            if (slot == &c) slot = nullptr;
        markDirty(im, c.entry_);
        c.entry_ = -1;
    }
    if (c.pending_) {
        eraseValue(im.pending, &c);
        c.pending_ = false;
    }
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
    b.listIndex_ = int(im.bodies.size());
    im.bodies.push_back(&b);
    im.pendingBodies.push_back(&b);
    std::vector<Collider*> cs;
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
        for (Collider* c : e.colliders)
            if (c) {
                c->entry_ = -1;
                markPending(*c);
            }
        freeEntry(im, b.entry_);
        b.entry_ = -1;
    }
    // Triggers that rode on it stand still from now on.
    std::vector<Collider*> cs;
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

void PhysicsWorld::objectDestroyed(World&, SceneObject& object) {
    // Live components already left through onDeactivate; this catches anything that did not.
    for (auto& comp : object.allComponents()) {
        if (auto* c = dynamic_cast<Collider*>(comp.get())) colliderRemoved(*c);
        else if (auto* b = dynamic_cast<RigidBody*>(comp.get())) bodyRemoved(*b);
    }
}

// --- placing colliders and building collision objects ------------------------------------

void PhysicsWorld::processPending() {
    Impl& im = *impl_;
    for (size_t i = 0; i < im.pendingBodies.size(); ++i) {
        RigidBody& b = *im.pendingBodies[i];
        if (b.entry_ >= 0) continue;
        b.entry_ = newEntry(im, Kind::Body);
        PhysicsEntry& e = im.entries[size_t(b.entry_)];
        e.body = &b;
        e.object = &b.object();
        markDirty(im, b.entry_);
    }
    im.pendingBodies.clear();
    for (size_t i = 0; i < im.pending.size(); ++i) {
        Collider& c = *im.pending[i];
        c.pending_ = false;
        place(c);
    }
    im.pending.clear();
    for (size_t i = 0; i < im.dirty.size(); ++i) rebuild(im.dirty[i]);
    im.dirty.clear();
}

void PhysicsWorld::place(Collider& c) {
    Impl& im = *impl_;
    ++im.placements;
    RigidBody* body = c.attachedRigidBody();
    if (body && body->entry_ < 0) body = nullptr; // not in the world yet: static until it is
    const bool controller = dynamic_cast<CharacterController*>(&c) != nullptr;
    Kind kind = controller ? Kind::Controller : c.isTrigger ? Kind::Trigger : body ? Kind::Body : Kind::Static;
    const bool follows = kind == Kind::Trigger && body;

    if (c.entry_ >= 0) {
        PhysicsEntry& old = im.entries[size_t(c.entry_)];
        const bool same = kind == Kind::Body ? c.entry_ == body->entry_
                                             : old.kind == kind && old.follows == follows &&
                                                   old.bodyEntry == (follows ? body->entry_ : -1);
        markDirty(im, c.entry_);
        if (same) return;
        for (auto& slot : old.colliders)
            if (slot == &c) slot = nullptr;
        for (auto& slot : old.children)
            if (slot == &c) slot = nullptr;
        c.entry_ = -1;
    }
    if (kind == Kind::Body) {
        c.entry_ = body->entry_;
    } else {
        c.entry_ = newEntry(im, kind);
        PhysicsEntry& e = im.entries[size_t(c.entry_)];
        e.follows = follows;
        e.bodyEntry = follows ? body->entry_ : -1;
        e.object = &c.object();
    }
    im.entries[size_t(c.entry_)].colliders.push_back(&c);
    markDirty(im, c.entry_);
}

void PhysicsWorld::rebuild(int index) {
    Impl& im = *impl_;
    PhysicsEntry& e = im.entries[size_t(index)];
    e.dirty = false;
    if (e.kind == Kind::Free) return;
    eraseValue(e.colliders, static_cast<Collider*>(nullptr));
    if (e.kind != Kind::Body && e.colliders.empty()) {
        freeEntry(im, index);
        return;
    }

    // Velocity survives a rebuild (a collider added, a size changed, kinematic toggled).
    btRigidBody* oldBody = asBody(e.co.get());
    Vec3 lin(0), ang(0);
    bool hadBody = false;
    if (oldBody && e.inBullet) {
        lin = bt::vec(oldBody->getLinearVelocity());
        ang = bt::vec(oldBody->getAngularVelocity());
        hadBody = true;
    }
    removeFromBullet(im, e);
    e.co.reset();
    e.compoundShape.reset();
    e.shapes.clear();
    e.children.clear();
    e.compound = false;
    e.offset.setIdentity();

    const bool moving = isMoving(e);
    const Vec3 rootPos = e.object->position();
    const Quat rootRot = e.object->rotation();
    const Quat invRoot = glm::inverse(rootRot);
    struct Part {
        Collider* c;
        btCollisionShape* shape;
        btTransform local;
    };
    std::vector<Part> parts;
    for (Collider* c : e.colliders) {
        SceneObject& o = c->object();
        const Vec3 scale = o.lossyScale();
        std::unique_ptr<btCollisionShape> shape = c->makeShape(scale, moving);
        c->rememberShape();
        c->placedScale_ = scale;
        c->placedVersion_ = o.transformVersion();
        c->entry_ = index;
        if (!shape) continue;
        // The shape's pose in the entry object's space: the collider's centre, scaled with it.
        const Vec3 centreWorld = o.position() + o.rotation() * (c->center * scale);
        const btTransform local = bt::pose(invRoot * (centreWorld - rootPos), invRoot * o.rotation());
        parts.push_back(Part{c, shape.get(), local});
        e.shapes.push_back(std::move(shape));
    }

    btCollisionShape* shape = nullptr;
    if (parts.size() == 1 && (e.kind != Kind::Body || (parts[0].c->center == Vec3(0) && &parts[0].c->object() == e.object))) {
        shape = parts[0].shape;
        // A body keeps its shape at its origin (centre of mass); a lone collider sits at its centre.
        e.offset = e.kind == Kind::Body ? btTransform::getIdentity() : parts[0].local;
        e.children.push_back(parts[0].c);
    } else if (!parts.empty() || e.kind == Kind::Body) {
        e.compoundShape = std::make_unique<btCompoundShape>(true, int(parts.size()));
        for (const Part& p : parts) {
            e.compoundShape->addChildShape(p.local, p.shape);
            e.children.push_back(p.c);
        }
        e.compound = true;
        shape = e.compoundShape.get();
    }
    for (size_t i = 0; i < e.children.size(); ++i) e.children[i]->childIndex_ = int(i);
    for (Collider* c : e.colliders) c->inWorld_ = true;
    if (!shape) return; // every collider refused its shape: nothing to simulate

    const btTransform pose = bt::pose(rootPos, rootRot) * e.offset;
    int flags = 0;
    if (e.kind == Kind::Body) {
        RigidBody& b = *e.body;
        const bool kinematic = b.isKinematic;
        btVector3 inertia(0, 0, 0);
        const float mass = kinematic ? 0.0f : validMass(b);
        if (!kinematic) {
            if (e.compound && e.compoundShape->getNumChildShapes() == 0) inertia = btVector3(1, 1, 1) * (0.1f * mass);
            else shape->calculateLocalInertia(mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
        ci.m_startWorldTransform = pose;
        ci.m_friction = 0.6f;
        auto rb = std::make_unique<btRigidBody>(ci);
        if (kinematic) {
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb->setActivationState(DISABLE_DEACTIVATION);
            flags = kMovingFlag;
        } else {
            flags = kDynamicFlag | kMovingFlag;
            if (!hadBody) {
                // Velocity and forces written while it was out of the world.
                lin = b.velocity_;
                ang = b.angularVelocity_;
            }
            rb->setLinearVelocity(bt::vec(lin));
            rb->setAngularVelocity(bt::vec(ang));
            if (b.pendingForce_ != Vec3(0)) rb->applyCentralForce(bt::vec(b.pendingForce_));
            if (b.pendingTorque_ != Vec3(0)) rb->applyTorque(bt::vec(b.pendingTorque_));
            b.pendingForce_ = b.pendingTorque_ = Vec3(0);
        }
        e.co = std::move(rb);
    } else {
        auto co = std::make_unique<btCollisionObject>();
        co->setCollisionShape(shape);
        co->setWorldTransform(pose);
        co->setFriction(0.6f);
        int cf = 0;
        if (e.kind == Kind::Trigger) {
            cf |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            flags |= kTriggerFlag;
        }
        if (moving) {
            cf |= btCollisionObject::CF_KINEMATIC_OBJECT;
            co->setActivationState(DISABLE_DEACTIVATION);
            flags |= kMovingFlag;
        } else {
            cf |= btCollisionObject::CF_STATIC_OBJECT;
            co->setActivationState(ISLAND_SLEEPING);
        }
        co->setCollisionFlags(cf);
        e.co = std::move(co);
    }
    e.layer = e.object->layer();
    if (e.kind == Kind::Body) e.bodyEntry = index;
    e.co->setUserIndex(index);
    e.co->setUserIndex2(flags | ((e.bodyEntry + 1) << kBodyShift));
    e.co->setUserIndex3(e.layer);
    const int group = int(1u << e.layer), mask = int(CollisionLayers::row(e.layer));
    if (auto* rb = asBody(e.co.get())) {
        im.world.addRigidBody(rb, group, mask);
        applyBodySettings(index);
        if (!rb->isStaticOrKinematicObject() && e.body->wantSleep_) rb->setActivationState(ISLAND_SLEEPING);
    } else {
        im.world.addCollisionObject(e.co.get(), group, mask);
    }
    e.inBullet = true;
    e.syncedVersion = e.object->transformVersion();
}

void PhysicsWorld::applyBodySettings(int index) {
    Impl& im = *impl_;
    PhysicsEntry& e = im.entries[size_t(index)];
    auto* rb = asBody(e.co.get());
    if (!rb || !e.body) return;
    RigidBody& b = *e.body;
    if (!(std::isfinite(b.mass) && b.mass > 0) && !b.isKinematic && b.appliedMass_ != b.mass)
        Log::write("RigidBody on " + b.object().path() + ": mass " + std::to_string(b.mass) + " is not positive; using 1");
    b.appliedMass_ = b.mass;
    b.appliedKinematic_ = b.isKinematic;
    b.appliedDetection_ = b.collisionDetection;
    b.appliedFlags_ = (b.useGravity ? 1u : 0u) | (b.freezeRotationX ? 2u : 0u) | (b.freezeRotationY ? 4u : 0u) |
                      (b.freezeRotationZ ? 8u : 0u) | (b.freezePositionX ? 16u : 0u) | (b.freezePositionY ? 32u : 0u) |
                      (b.freezePositionZ ? 64u : 0u) | (sleepingAllowed_ ? 128u : 0u);
    if (b.isKinematic) return;
    const float mass = validMass(b);
    btVector3 inertia(0, 0, 0);
    btCollisionShape* shape = rb->getCollisionShape();
    if (e.compound && e.compoundShape->getNumChildShapes() == 0) inertia = btVector3(1, 1, 1) * (0.1f * mass);
    else shape->calculateLocalInertia(mass, inertia);
    rb->setMassProps(mass, inertia);
    rb->updateInertiaTensor();
    rb->setDamping(0, 0); // drag is ours (see RigidBody::drag)
    if (b.useGravity) {
        rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(im.world.getGravity());
    } else {
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
    rb->setAngularFactor(btVector3(b.freezeRotationX ? 0 : 1, b.freezeRotationY ? 0 : 1, b.freezeRotationZ ? 0 : 1));
    rb->setLinearFactor(btVector3(b.freezePositionX ? 0 : 1, b.freezePositionY ? 0 : 1, b.freezePositionZ ? 0 : 1));
    if (b.collisionDetection != CollisionDetection::Discrete) {
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        const float smallest = std::max(0.001f, std::min({half.x(), half.y(), half.z()}));
        rb->setCcdMotionThreshold(smallest * 0.5f);
        rb->setCcdSweptSphereRadius(smallest * 0.8f);
    } else {
        rb->setCcdMotionThreshold(0);
        rb->setCcdSweptSphereRadius(0);
    }
    if (!sleepingAllowed_) rb->setActivationState(DISABLE_DEACTIVATION);
    else if (rb->getActivationState() == DISABLE_DEACTIVATION) rb->forceActivationState(ACTIVE_TAG);
}

// --- the step ----------------------------------------------------------------------------

void PhysicsWorld::pollCollider(Collider& c, PhysicsEntry& e) {
    if (c.shapeChanged()) {
        markPending(c);
        return;
    }
    SceneObject& o = c.object();
    if (o.transformVersion() == c.placedVersion_) return;
    c.placedVersion_ = o.transformVersion();
    const Vec3 scale = o.lossyScale();
    if (glm::length(scale - c.placedScale_) > 1e-5f * (1.0f + glm::length(scale))) {
        markPending(c);
        return;
    }
    // Reparented under another body, or out from under its own: placed again.
    if (e.kind != Kind::Controller) {
        RigidBody* b = c.attachedRigidBody();
        if (b && b->entry_ < 0) b = nullptr;
        const bool moved = e.kind == Kind::Body ? b != e.body : e.kind == Kind::Trigger ? (b != nullptr) != e.follows : b != nullptr;
        if (moved) {
            markPending(c);
            return;
        }
    }
    if (e.compound && e.inBullet && &o != e.object) {
        // A child collider moved inside its body: update its place in the compound.
        const Quat invRoot = glm::inverse(e.object->rotation());
        const Vec3 centreWorld = o.position() + o.rotation() * (c.center * scale);
        const btTransform local = bt::pose(invRoot * (centreWorld - e.object->position()), invRoot * o.rotation());
        const btTransform& was = e.compoundShape->getChildTransform(c.childIndex_);
        if ((was.getOrigin() - local.getOrigin()).length2() > 1e-10f ||
            std::fabs(std::fabs(was.getRotation().dot(local.getRotation())) - 1.0f) > 1e-6f) {
            e.compoundShape->updateChildTransform(c.childIndex_, local, true);
            impl_->world.updateSingleAabb(e.co.get());
        }
    }
}

void PhysicsWorld::pollAndSync(bool stepping) {
    // One pass over the entries: every object, collider and body is read once per step.
    Impl& im = *impl_;
    const float dt = GameTime::kFixedStep;
    for (size_t i = 0; i < im.entries.size(); ++i) {
        PhysicsEntry& e = im.entries[i];
        if (e.kind == Kind::Free) continue;
        for (size_t k = 0; k < e.colliders.size(); ++k)
            if (Collider* c = e.colliders[k]; c && !c->pending_) pollCollider(*c, e);
        if (!e.inBullet) continue;
        if (e.object->layer() != e.layer) {
            markDirty(im, int(i)); // rebuilt before the step, so the new layer filters it
            continue;
        }
        const uint32_t v = e.object->transformVersion();
        if (e.kind == Kind::Body) {
            auto* rb = static_cast<btRigidBody*>(e.co.get());
            RigidBody& b = *e.body;
            const uint32_t flags = (b.useGravity ? 1u : 0u) | (b.freezeRotationX ? 2u : 0u) | (b.freezeRotationY ? 4u : 0u) |
                                   (b.freezeRotationZ ? 8u : 0u) | (b.freezePositionX ? 16u : 0u) |
                                   (b.freezePositionY ? 32u : 0u) | (b.freezePositionZ ? 64u : 0u) |
                                   (sleepingAllowed_ ? 128u : 0u);
            if (b.isKinematic != b.appliedKinematic_) {
                markDirty(im, int(i));
                continue;
            }
            if (flags != b.appliedFlags_ || b.mass != b.appliedMass_ || b.collisionDetection != b.appliedDetection_)
                applyBodySettings(int(i));
            if (v != e.syncedVersion) {
                const btTransform pose = bt::pose(e.object->position(), e.object->rotation()) * e.offset;
                rb->setWorldTransform(pose);
                if (!b.isKinematic) {
                    rb->setInterpolationWorldTransform(pose);
                    rb->activate();
                }
                im.world.updateSingleAabb(rb);
                e.syncedVersion = v;
            }
            if (!stepping) continue;
            if (b.isKinematic) {
                e.preVelocity = bt::vec(rb->getWorldTransform().getOrigin() - rb->getInterpolationWorldTransform().getOrigin()) / dt;
            } else if (rb->isActive()) {
                if (b.drag > 0 && std::isfinite(b.drag)) rb->setLinearVelocity(rb->getLinearVelocity() / (1.0f + b.drag * dt));
                if (b.angularDrag > 0 && std::isfinite(b.angularDrag))
                    rb->setAngularVelocity(rb->getAngularVelocity() / (1.0f + b.angularDrag * dt));
                e.preVelocity = bt::vec(rb->getLinearVelocity());
            } else {
                e.preVelocity = Vec3(0);
            }
        } else if (v != e.syncedVersion) {
            const btTransform pose = bt::pose(e.object->position(), e.object->rotation()) * e.offset;
            e.co->setWorldTransform(pose);
            im.world.updateSingleAabb(e.co.get());
            e.syncedVersion = v;
        }
    }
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
    if (!w || w->frame() != impl_->syncedFrame || steps_ != impl_->syncedStep || !impl_->pending.empty() ||
        !impl_->dirty.empty() || !impl_->pendingBodies.empty())
        sync();
}

void PhysicsWorld::writeBack() {
    Impl& im = *impl_;
    im.awake.resize(im.entries.size());
    for (size_t i = 0; i < im.entries.size(); ++i) {
        PhysicsEntry& e = im.entries[i];
        const bool active = !e.inBullet || e.co->isActive();
        im.awake[i] = active;
        if (e.kind != Kind::Body || !e.inBullet || !active || e.body->isKinematic) continue;
        auto* rb = static_cast<btRigidBody*>(e.co.get());
        const btTransform& t = rb->getWorldTransform(); // a body's shape sits at its origin
        const Vec3 p = bt::vec(t.getOrigin());
        const Quat q = bt::quat(t.getRotation());
        if (!math::finite(p) || !math::finite(q) || !math::finite(bt::vec(rb->getLinearVelocity())) ||
            !math::finite(bt::vec(rb->getAngularVelocity()))) {
            // Never let a NaN into the game: back to the last good pose, at rest.
            Log::write("RigidBody on " + e.object->path() + ": the simulation went non-finite; reset to its last pose");
            const btTransform pose = bt::pose(e.object->position(), e.object->rotation()) * e.offset;
            rb->setWorldTransform(pose);
            rb->setInterpolationWorldTransform(pose);
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        e.object->setPositionAndRotation(p, q);
        e.syncedVersion = e.object->transformVersion();
        for (Collider* c : e.colliders)
            if (c) c->placedVersion_ = c->object().transformVersion();
    }
}

// --- pairs and events ----------------------------------------------------------------------

void PhysicsWorld::collectPairs() {
    Impl& im = *impl_;
    im.current.clear();
    im.details.clear();
    const int manifolds = im.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = im.dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Bullet did not touch a manifold whose both sides rest: its pairs are carried over
        // from the last step below, without reading the points again.
        if (!o0->isActive() && !o1->isActive()) continue;
        const int e0 = o0->getUserIndex(), e1 = o1->getUserIndex();
        const bool zone = (o0->getUserIndex2() | o1->getUserIndex2()) & kTriggerFlag;
        const size_t first = im.current.size();
        const bool single = !im.entries[size_t(e0)].compound && !im.entries[size_t(e1)].compound;
        const float limit = zone ? kTriggerDistance : m->getContactBreakingThreshold();
        PhysicsPair* pair = nullptr;
        bool swap = false;
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // Zones count real overlap only; solids count points within Bullet's contact
            // threshold (a predictive contact of a fast body further off is not a touch yet).
            if (pt.getDistance() > limit) continue;
            if (!pair || !single) {
                Collider* c0 = im.colliderAt(e0, pt.m_index0);
                Collider* c1 = im.colliderAt(e1, pt.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                swap = c1->serial_ < c0->serial_;
                Collider* a = swap ? c1 : c0;
                Collider* b = swap ? c0 : c1;
                pair = nullptr;
                for (size_t q = first; q < im.current.size(); ++q)
                    if (im.current[q].a == a && im.current[q].b == b) pair = &im.current[q];
                if (!pair) {
                    im.current.emplace_back();
                    pair = &im.current.back();
                    pair->a = a;
                    pair->b = b;
                    pair->sa = a->serial_;
                    pair->sb = b->serial_;
                    pair->zone = zone;
                    pair->ea = swap ? e1 : e0;
                    pair->eb = swap ? e0 : e1;
                    pair->detail = int(im.details.size());
                    PairDetail& d = im.details.emplace_back();
                    const Vec3 va = im.entries[size_t(swap ? e1 : e0)].preVelocity;
                    const Vec3 vb = im.entries[size_t(swap ? e0 : e1)].preVelocity;
                    d.relativeVelocity = va - vb;
                }
            }
            PairDetail& d = im.details[size_t(pair->detail)];
            if (d.count < 4) d.points[d.count++] = bt::vec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points from body 1 toward body 0; ours from b toward a.
            const Vec3 nB = bt::vec(pt.m_normalWorldOnB);
            d.normal += swap ? -nB : nB;
        }
    }
    std::sort(im.current.begin(), im.current.end());
    // One pair per collider couple, even when several manifolds reported it.
    size_t w = 0;
    for (size_t r = 0; r < im.current.size(); ++r) {
        if (w > 0 && im.current[w - 1].sameKey(im.current[r])) {
            PairDetail& into = im.details[size_t(im.current[w - 1].detail)];
            const PairDetail& from = im.details[size_t(im.current[r].detail)];
            for (int k = 0; k < from.count && into.count < 4; ++k) into.points[into.count++] = from.points[k];
            into.normal += from.normal;
            continue;
        }
        if (w != r) im.current[w] = im.current[r];
        ++w;
    }
    im.current.resize(w);
    for (auto& d : im.details) {
        const float len = glm::length(d.normal);
        d.normal = len > 1e-6f ? d.normal / len : Vec3(0, 1, 0);
    }
    // Pairs whose both sides rest were not read above; they carry over as they were. Their
    // entries are the ones recorded with them unless a collider was placed anew since.
    const bool entriesKnown = im.placementsAtCollect == im.placements;
    auto resting = [&im, entriesKnown](const Collider* c, int known) {
        const int e = entriesKnown ? known : c->entry_;
        return e >= 0 && e < int(im.awake.size()) && !im.awake[size_t(e)];
    };
    im.resting.clear();
    for (PhysicsPair& p : im.previous) {
        if (!entriesKnown && !p.gone) {
            p.ea = p.a->entry_;
            p.eb = p.b->entry_;
        }
        if (!p.gone && resting(p.a, p.ea) && resting(p.b, p.eb)) {
            im.resting.push_back(p);
            im.resting.back().detail = -1;
        }
    }
    im.placementsAtCollect = im.placements;
    if (!im.resting.empty()) {
        im.merged.clear();
        std::merge(im.current.begin(), im.current.end(), im.resting.begin(), im.resting.end(), std::back_inserter(im.merged));
        im.current.swap(im.merged);
    }
}

void PhysicsWorld::deliver(Collider& self, Collider& other, Event ev, const Contact& contact, const bool* stop) {
    static constexpr const char* names[] = {"onZoneEntered", "onZoneStay", "onZoneLeft", "onContact", "onContactEnd"};
    SceneObject* targets[2] = {&self.object(), nullptr};
    if (RigidBody* b = self.attachedRigidBody(); b && &b->object() != targets[0]) targets[1] = &b->object();
    Ref<Collider> otherRef(&other);
    for (SceneObject* t : targets) {
        if (!t) continue;
        Ref<SceneObject> target(t);
        for (size_t i = 0; target && i < target->allComponents().size(); ++i) {
            if ((stop && *stop) || !otherRef) return;
            GameComponent* comp = target->allComponents()[i].get();
            if (!comp->live()) continue;
            Guard::run(comp, names[int(ev)], [&] {
                switch (ev) {
                case Event::ZoneEntered: comp->onZoneEntered(other); break;
                case Event::ZoneStay: comp->onZoneStay(other); break;
                case Event::ZoneLeft: comp->onZoneLeft(other); break;
                case Event::Contact: comp->onContact(contact); break;
                case Event::ContactEnd: comp->onContactEnd(contact); break;
                }
            });
        }
    }
}

void PhysicsWorld::send(PhysicsPair& p, Event ev) {
    Impl& im = *impl_;
    ++im.contactDepth;
    if (size_t(im.contactDepth) >= im.contacts.size()) im.contacts.resize(size_t(im.contactDepth) + 1);
    Contact& ct = im.contacts[size_t(im.contactDepth)];
    for (int side = 0; side < 2 && !p.gone; ++side) {
        Collider& self = side == 0 ? *p.a : *p.b;
        Collider& other = side == 0 ? *p.b : *p.a;
        if (!p.zone) fillContact(ct, self, other, p, side == 0);
        deliver(self, other, ev, ct, &p.gone);
    }
    --im.contactDepth;
}

void PhysicsWorld::dispatch() {
    Impl& im = *impl_;
    auto& prev = im.previous;
    auto& cur = im.current;
    for (auto& p : prev) p.carried = false;
    for (size_t i = 0, j = 0; i < prev.size() || j < cur.size();) {
        if (i < prev.size() && prev[i].gone) {
            ++i;
        } else if (j == cur.size() || (i < prev.size() && prev[i] < cur[j])) {
            ++i;
        } else if (i == prev.size() || cur[j] < prev[i]) {
            ++j;
        } else {
            prev[i].carried = true;
            cur[j].carried = true;
            cur[j].announced = true;
            ++i;
            ++j;
        }
    }
    im.dispatching = true;
    // Ends and leaves first, so that whatever a leave undoes is done before the next entry.
    for (size_t i = 0; i < prev.size(); ++i) {
        PhysicsPair& p = prev[i];
        if (p.gone || p.carried || p.ended) continue;
        p.ended = true;
        send(p, p.zone ? Event::ZoneLeft : Event::ContactEnd);
    }
    for (size_t i = 0; i < cur.size(); ++i) {
        PhysicsPair& p = cur[i];
        if (p.gone || p.announced) continue;
        if (!p.a->inWorld_ || !p.b->inWorld_) {
            p.gone = true;
            continue;
        }
        p.announced = true;
        send(p, p.zone ? Event::ZoneEntered : Event::Contact);
    }
    for (size_t i = 0; i < cur.size(); ++i) {
        PhysicsPair& p = cur[i];
        if (p.gone || !p.carried || !p.zone) continue;
        send(p, Event::ZoneStay);
    }
    im.dispatching = false;
    // This step's pairs become the touching state.
    prev.swap(cur);
    size_t w = 0;
    for (size_t r = 0; r < prev.size(); ++r) {
        if (prev[r].gone) continue;
        if (w != r) prev[w] = prev[r];
        prev[w].detail = -1;
        prev[w].announced = true;
        prev[w].carried = false;
        prev[w].ended = false;
        ++w;
    }
    prev.resize(w);
    cur.clear();
}

void PhysicsWorld::fixedStep(World&, float dt) {
    Impl& im = *impl_;
    processPending();
    pollAndSync(true);
    processPending();
    im.world.stepSimulation(dt, 0, dt);
    ++steps_;
    writeBack();
    collectPairs();
    dispatch();
    if (World* w = World::current()) im.syncedFrame = w->frame();
    im.syncedStep = steps_;
}

// --- queries -------------------------------------------------------------------------------

namespace {
struct LineCallback : btCollisionWorld::ClosestRayResultCallback {
    LineCallback(const btVector3& a, const btVector3& b, uint32_t m, const PhysicsWorld::Impl& i)
        : ClosestRayResultCallback(a, b), mask(m), impl(i) {}
    uint32_t mask;
    const PhysicsWorld::Impl& impl;
    Collider* hitCollider = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return (mask >> co->getUserIndex3()) & 1u;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = impl.colliderAt(r.m_collisionObject->getUserIndex(), child);
        if (!c || !c->inSimulation()) return m_closestHitFraction; // left since the last sync
        const btScalar f = ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        hitCollider = c;
        return f;
    }
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& a, const btVector3& b, int l, const btCollisionObject* me, const PhysicsWorld::Impl& i)
        : ClosestConvexResultCallback(a, b), layer(l), ignore(me), impl(i), dir((b - a).normalized()) {}
    int layer;
    const btCollisionObject* ignore;
    const PhysicsWorld::Impl& impl;
    btVector3 dir;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (co == ignore || !co->hasContactResponse()) return false; // triggers never stop a sweep
        return CollisionLayers::collides(layer, co->getUserIndex3());
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(dir) >= -1e-4f) return m_closestHitFraction; // moving away from it, or along it
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = impl.colliderAt(r.m_hitCollisionObject->getUserIndex(), child);
        if (!c || !c->inSimulation()) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};
} // namespace

bool PhysicsWorld::lineCast(const Vec3& from, const Vec3& to, LayerMask mask, RaycastHit& hit) {
    if (!math::finite(from) || !math::finite(to)) {
        Log::write("Physics.lineCast: refused a non-finite segment");
        return false;
    }
    const float length = glm::length(to - from);
    if (length < 1e-6f) return false;
    syncIfStale();
    LineCallback cb(bt::vec(from), bt::vec(to), mask.bits, *impl_);
    impl_->world.rayTest(bt::vec(from), bt::vec(to), cb);
    if (!cb.hasHit() || !cb.hitCollider) return false;
    hit.point = bt::vec(cb.m_hitPointWorld);
    const Vec3 n = bt::vec(cb.m_hitNormalWorld);
    hit.normal = glm::length(n) > 1e-6f ? glm::normalize(n) : Vec3(0, 1, 0);
    hit.fraction = cb.m_closestHitFraction;
    hit.distance = cb.m_closestHitFraction * length;
    hit.collider = cb.hitCollider;
    hit.object = &cb.hitCollider->object();
    hit.body = cb.hitCollider->attachedRigidBody();
    hit.isTrigger = cb.hitCollider->isTrigger;
    return true;
}

float PhysicsWorld::sweep(const btConvexShape& shape, const Vec3& from, const Vec3& to, const Quat& rotation, int layer,
                          const btCollisionObject* ignore, Vec3& normal) {
    if (glm::length(to - from) < 1e-7f) return 1.0f;
    syncIfStale();
    SweepCallback cb(bt::vec(from), bt::vec(to), layer, ignore, *impl_);
    impl_->world.convexSweepTest(&shape, bt::pose(from, rotation), bt::pose(to, rotation), cb, 0.0f);
    if (!cb.hasHit()) return 1.0f;
    normal = glm::normalize(bt::vec(cb.m_hitNormalWorld));
    return cb.m_closestHitFraction;
}

} // namespace engine
