// Placing colliders in collision objects, building them, and seeing what game code changed.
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

using namespace physicsdetail;
using Kind = PhysicsEntry::Kind;

namespace {

/// A collider's shape pose in its entry object's space: its centre, scaled with it.
btTransform localPose(const Collider& c, const Quat& invRoot, const Vec3& rootPos) {
    // Worked example: with an unrotated entry object at x = 10, a collider object at x = 12 with
    // scale 2 and a center of x = 1 has its centre at 12 + 2 * 1 = 14 in the world, so at 4 in the
    // entry's space.
    const SceneObject& o = c.object();
    const Vec3 centreWorld = o.position() + o.rotation() * (c.center * o.lossyScale());
    // Just the root's rotation and position are undone, not its scale: shapes are made from the
    // world scale, so distances in entry space stay in world units.
    return bt::pose(invRoot * (centreWorld - rootPos), invRoot * o.rotation());
}

/// A body's lone collider that sits at the body's origin needs no compound around it.
bool sitsAtOrigin(const Collider& c, const PhysicsEntry& e) { return c.center == Vec3(0) && &c.object() == e.object; }

} // namespace

// --- placing colliders and building collision objects ------------------------------------

void PhysicsWorld::processPending() {
    Impl& im = *impl_;
    for (size_t i = 0; i < im.pendingBodies.size(); ++i) {
        RigidBody& b = *im.pendingBodies[i];
        if (b.entry_ >= 0) continue;
        b.entry_ = newEntry(im, Kind::Body);
        if (b.kept_ && b.kept_->co) takeKept(im, b.entry_, *b.kept_);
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
    // An entry freed (a collider parked) and taken again since it was listed can be listed
    // twice: it is built once.
    for (size_t i = 0; i < im.dirty.size(); ++i)
        if (im.entries[size_t(im.dirty[i])].dirty) rebuild(im.dirty[i]);
    im.dirty.clear();
    keepSpareEntries(im);
}

// Decides which entry the collider belongs to and moves it there. No shape is made here: the
// entries it leaves and joins are marked dirty, and processPending() rebuilds them once every
// pending collider has its place.
void PhysicsWorld::place(Collider& c) {
    Impl& im = *impl_;
    ++im.placements;
    RigidBody* body = c.attachedRigidBody();
    if (body && body->entry_ < 0) body = nullptr; // not in the world yet: static until it is
    const bool controller = dynamic_cast<CharacterController*>(&c) != nullptr;
    // The order of the tests matters: a controller stays one even if marked as a trigger, and a
    // trigger under a body gets an entry of its own that follows the body instead of joining the
    // body's shape, where it would push things.
    Kind kind = controller ? Kind::Controller : c.isTrigger ? Kind::Trigger : body ? Kind::Body : Kind::Static;
    const bool follows = kind == Kind::Trigger && body;

    if (c.entry_ >= 0) {
        PhysicsEntry& old = im.entries[size_t(c.entry_)];
        // The collider stays if its present entry is the one it would get now: for a body's
        // collider the body's own entry, otherwise one with the same kind, following state and
        // body index, where -1 stands for no body.
        const bool same = kind == Kind::Body ? c.entry_ == body->entry_
                                             : old.kind == kind && old.follows == follows &&
                                                   old.bodyEntry == (follows ? body->entry_ : -1);
        // Needed whether it stays or goes: an entry that keeps it may need a new shape, and one
        // that loses it must be built without it, or freed if nothing is left.
        markDirty(im, c.entry_);
        if (same) return;
        // The slots are emptied, not erased, so the other colliders' childIndex_ still matches the
        // children of the shape Bullet holds until the rebuild. rebuild() drops the nulls.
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
        // Kept parts are taken back just when they were made for the same kind and following
        // state, since both go into the collision object's flags.
        if (c.kept_ && c.kept_->co && c.kept_->kind == kind && c.kept_->follows == follows)
            takeKept(im, c.entry_, *c.kept_);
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
    ++im.placements; // its collision object may change: the pairs look their entries up again
    if (e.kind == Kind::Free) return;
    eraseValue(e.colliders, static_cast<Collider*>(nullptr));
    if (e.kind != Kind::Body && e.colliders.empty()) {
        freeEntry(im, index);
        return;
    }

    if (!e.inBullet && e.co && reuseKept(index)) return;
    if (e.inBullet && e.co && rescaleInWorld(index)) return;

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
    e.built.clear();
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
    static thread_local std::vector<Part> parts; // a rebuild never nests: one list, kept warm
    parts.clear();
    for (Collider* c : e.colliders) {
        SceneObject& o = c->object();
        const Vec3 scale = o.lossyScale();
        std::unique_ptr<btCollisionShape> shape = c->makeShape(scale, moving);
        c->rememberShape();
        c->placedScale_ = scale;
        c->placedVersion_ = o.transformVersion();
        c->entry_ = index;
        e.built.push_back(c->serial_);
        if (!shape) continue;
        parts.push_back(Part{c, shape.get(), localPose(*c, invRoot, rootPos)});
        e.shapes.push_back(std::move(shape));
    }

    btCollisionShape* shape = nullptr;
    if (parts.size() == 1 && (e.kind != Kind::Body || sitsAtOrigin(*parts[0].c, e))) {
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
    {
        // The owner's room for keeping these parts when it leaves the world, made with them,
        // so that a deactivation in play allocates nothing.
        std::unique_ptr<PhysicsEntry>& kept = e.kind == Kind::Body ? e.body->kept_ : e.colliders[0]->kept_;
        if (!kept) kept = std::make_unique<PhysicsEntry>();
        kept->shapes.reserve(e.shapes.size());
        kept->children.reserve(e.children.size());
        kept->built.reserve(e.built.size());
        kept->colliders.reserve(e.colliders.size());
        // A body's collider may leave it in play (turned into a trigger, the body made
        // kinematic or removed): its own room is made now too.
        if (e.kind == Kind::Body)
            for (Collider* c : e.colliders) {
                if (c->kept_) continue;
                c->kept_ = std::make_unique<PhysicsEntry>();
                c->kept_->shapes.reserve(1);
                c->kept_->children.reserve(1);
                c->kept_->built.reserve(1);
                c->kept_->colliders.reserve(1);
            }
    }

    const btTransform pose = bt::pose(rootPos, rootRot) * e.offset;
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
        } else {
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
        if (e.kind == Kind::Trigger) cf |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (moving) {
            cf |= btCollisionObject::CF_KINEMATIC_OBJECT;
            co->setActivationState(DISABLE_DEACTIVATION);
        } else {
            cf |= btCollisionObject::CF_STATIC_OBJECT;
            co->setActivationState(ISLAND_SLEEPING);
        }
        co->setCollisionFlags(cf);
        e.co = std::move(co);
    }
    enterWorld(index);
}

// Tells whether a full build would give the parts the entry already has. Pose and scale are left
// out, as replaceChildren() and followScale() can bring those up to date without new shapes.
bool PhysicsWorld::builtAsNow(int index) const {
    const PhysicsEntry& e = impl_->entries[size_t(index)];
    // The same colliders in the same order, each of which had its shape, unchanged.
    if (e.colliders.size() != e.built.size() || e.children.size() != e.colliders.size()) return false;
    for (size_t i = 0; i < e.colliders.size(); ++i) {
        const Collider& c = *e.colliders[i];
        // Serials are compared, not addresses, because a new collider may be given the address of
        // a destroyed one.
        if (c.serial_ != e.built[i] || c.shapeChanged()) return false;
    }
    if (e.kind == Kind::Body && e.body->isKinematic != e.body->appliedKinematic_) return false;
    const bool single = e.colliders.size() == 1 && (e.kind != Kind::Body || sitsAtOrigin(*e.colliders[0], e));
    // The layout wanted now must be the one that was built: bare needs compound to be false, and
    // several parts need it to be true. If a body's lone collider was built at the origin and now
    // has an offset, single and compound are both false, the comparison fails and the entry is
    // built anew.
    return single != e.compound;
}

// Resizes the existing shapes to their objects' present scale. False means that a shape refused
// and the entry needs a full build; changed tells whether any shape was resized. Call it after
// builtAsNow() has returned true, or shapes[i] may not belong to colliders[i].
bool PhysicsWorld::followScale(int index, bool& changed) {
    PhysicsEntry& e = impl_->entries[size_t(index)];
    changed = false;
    // builtAsNow(): every collider has its shape, in the same order.
    for (size_t i = 0; i < e.colliders.size(); ++i) {
        Collider& c = *e.colliders[i];
        const Vec3 scale = c.object().lossyScale();
        // The tolerance grows with the scale, so rounding in large scales isn't taken for a
        // change: about 2.7e-5 for a scale of (1, 1, 1) and 1.7e-3 for (100, 100, 100).
        // pollCollider() uses the same test, so both agree on what a change is.
        if (glm::length(scale - c.placedScale_) <= 1e-5f * (1.0f + glm::length(scale))) continue;
        // A shape left half-way by a refusal is thrown away with the rest by the rebuild.
        if (!c.rescaleShape(*e.shapes[i], c.placedScale_, scale)) return false;
        c.placedScale_ = scale;
        changed = true;
    }
    return true;
}

// Puts each collider's shape at its present place and refreshes the bookkeeping that rebuild()
// would have set. It needs the match that builtAsNow() checks: one child slot for each collider,
// in the same order.
void PhysicsWorld::replaceChildren(int index) {
    PhysicsEntry& e = impl_->entries[size_t(index)];
    const Vec3 rootPos = e.object->position();
    const Quat invRoot = glm::inverse(e.object->rotation());
    for (size_t i = 0; i < e.colliders.size(); ++i) {
        Collider& c = *e.colliders[i];
        const btTransform local = localPose(c, invRoot, rootPos);
        // Also refreshes the child's box in the compound's tree: its shape may have been rescaled.
        if (e.compound) e.compoundShape->updateChildTransform(int(i), local, false);
        else if (e.kind != Kind::Body) e.offset = local;
        c.placedVersion_ = c.object().transformVersion();
        c.entry_ = index;
        c.childIndex_ = int(i);
        c.inWorld_ = true;
        e.children[i] = &c;
    }
    // The loop passes false to put off the compound's overall bounds, which are worked out here
    // once and not again for each child.
    if (e.compound) e.compoundShape->recalculateLocalAabb();
}

// Handles an entry that is in Bullet and whose one change is its scale, so the body keeps its
// velocity and its place in the world.
bool PhysicsWorld::rescaleInWorld(int index) {
    Impl& im = *impl_;
    PhysicsEntry& e = im.entries[size_t(index)];
    // A changed layer needs the full way, since Bullet is given the collision group and mask when
    // the object is added.
    if (e.object->layer() != e.layer || !builtAsNow(index)) return false;
    bool changed = false;
    if (!followScale(index, changed) || !changed) return false; // dirty for another reason: built anew
    replaceChildren(index);
    e.co->setWorldTransform(bt::pose(e.object->position(), e.object->rotation()) * e.offset);
    if (auto* rb = asBody(e.co.get())) {
        applyBodySettings(index); // inertia and swept-contact sizes follow the shape
        // A sleeping body wouldn't react to its new size: one that shrank would hang in the air,
        // one that grew would stay inside its neighbour.
        if (!rb->isStaticOrKinematicObject()) rb->activate();
    }
    // The broadphase still holds the box of the old size until it is told.
    im.world.updateSingleAabb(e.co.get());
    // Recorded so that pollAndSync() doesn't take the pose just set for a new move.
    e.syncedVersion = e.object->transformVersion();
    return true;
}

// Puts parts that were kept while their owner was out of the world back into it. On false nothing
// has entered Bullet, and rebuild() goes on to replace the parts.
bool PhysicsWorld::reuseKept(int index) {
    PhysicsEntry& e = impl_->entries[size_t(index)];
    bool rescaled = false;
    if (!builtAsNow(index) || !followScale(index, rescaled)) return false;
    // The colliders may have moved on their object while away: their places are taken again.
    replaceChildren(index);
    const Vec3 rootPos = e.object->position();
    const Quat rootRot = e.object->rotation();

    // Back to the state of a new collision object at this pose.
    const btTransform pose = bt::pose(rootPos, rootRot) * e.offset;
    e.co->setWorldTransform(pose);
    if (auto* rb = asBody(e.co.get())) {
        RigidBody& b = *e.body;
        rb->clearForces();
        // The interpolation pose must follow as well: pollAndSync() takes a kinematic body's
        // velocity from the gap between the two poses, and an old one would make the return look
        // like a leap from where it left.
        rb->setInterpolationWorldTransform(pose);
        rb->setInterpolationLinearVelocity(btVector3(0, 0, 0));
        rb->setInterpolationAngularVelocity(btVector3(0, 0, 0));
        rb->setHitFraction(1);
        rb->setDeactivationTime(0);
        if (b.isKinematic) {
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
        } else {
            // Forced, because Bullet's plain setActivationState() does nothing on a body whose
            // deactivation is disabled, a state it may have been left in.
            rb->forceActivationState(ACTIVE_TAG);
            rb->setLinearVelocity(bt::vec(b.velocity_));
            rb->setAngularVelocity(bt::vec(b.angularVelocity_));
            if (b.pendingForce_ != Vec3(0)) rb->applyCentralForce(bt::vec(b.pendingForce_));
            if (b.pendingTorque_ != Vec3(0)) rb->applyTorque(bt::vec(b.pendingTorque_));
            b.pendingForce_ = b.pendingTorque_ = Vec3(0);
        }
    }
    enterWorld(index);
    return true;
}

void PhysicsWorld::enterWorld(int index) {
    Impl& im = *impl_;
    PhysicsEntry& e = im.entries[size_t(index)];
    int flags = 0;
    if (e.kind == Kind::Body) flags = e.body->isKinematic ? kMovingFlag : kDynamicFlag | kMovingFlag;
    else flags = (e.kind == Kind::Trigger ? kTriggerFlag : 0) | (isMoving(e) ? kMovingFlag : 0);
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
    // Game code's writes to these objects are what the next polls visit.
    auto watch = [&im](SceneObject& o) {
        if (o.transformWatched()) return;
        o.watchTransform();
        ++im.watched;
        o.world().transformWrites().reserve(im.watched);
    };
    watch(*e.object);
    for (Collider* c : e.colliders)
        if (c) watch(c->object());
    noteTouched(im, index);
}

// Copies the RigidBody's settings into the Bullet body without rebuilding it, and notes what was
// applied so that pollAndSync() can see the next change. Switching kinematic on or off is not
// handled here: it takes a rebuild.
void PhysicsWorld::applyBodySettings(int index) {
    Impl& im = *impl_;
    PhysicsEntry& e = im.entries[size_t(index)];
    auto* rb = asBody(e.co.get());
    if (!rb || !e.body) return;
    RigidBody& b = *e.body;
    // Logged when the bad value differs from the one last applied, so a mass of -2 isn't reported
    // again each time another setting changes.
    if (!(std::isfinite(b.mass) && b.mass > 0) && !b.isKinematic && b.appliedMass_ != b.mass)
        Log::write("RigidBody on " + b.object().path() + ": mass " + std::to_string(b.mass) + " is not positive; using 1");
    b.appliedMass_ = b.mass;
    b.appliedKinematic_ = b.isKinematic;
    b.appliedDetection_ = b.collisionDetection;
    // The bits must be the same as those pollAndSync() puts together, or it would see a change at
    // every pass. Gravity on, nothing frozen and sleeping allowed gives 1 + 128 = 129.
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
    // setMassProps() changes just the local inertia; the world-space tensor that Bullet solves
    // with has to be worked out from it again.
    rb->updateInertiaTensor();
    rb->setDamping(0, 0); // drag is ours (see RigidBody::drag)
    if (b.useGravity) {
        rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(im.world.getGravity());
    } else {
        // Setting zero gravity alone wouldn't last: without the flag, a later change of the
        // world's gravity would be given to this body too.
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
    // A factor of 0 locks an axis against forces and impulses, 1 leaves it free.
    rb->setAngularFactor(btVector3(b.freezeRotationX ? 0 : 1, b.freezeRotationY ? 0 : 1, b.freezeRotationZ ? 0 : 1));
    rb->setLinearFactor(btVector3(b.freezePositionX ? 0 : 1, b.freezePositionY ? 0 : 1, b.freezePositionZ ? 0 : 1));
    if (b.collisionDetection != CollisionDetection::Discrete) {
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        // Half extents of 0.5, 0.1 and 1 give 0.1 as the smallest, so moving more than 0.05 in a
        // step starts the swept test, with a sphere of radius 0.08 that fits inside the shape. The
        // floor of 0.001 keeps a flat shape from reaching zero, which Bullet takes as switched
        // off.
        const float smallest = std::max(0.001f, std::min({half.x(), half.y(), half.z()}));
        rb->setCcdMotionThreshold(smallest * 0.5f);
        rb->setCcdSweptSphereRadius(smallest * 0.8f);
    } else {
        rb->setCcdMotionThreshold(0);
        rb->setCcdSweptSphereRadius(0);
    }
    // When sleeping is allowed again, just a body still marked as never sleeping is woken. One
    // that is already asleep is left so.
    if (!sleepingAllowed_) rb->setActivationState(DISABLE_DEACTIVATION);
    else if (rb->getActivationState() == DISABLE_DEACTIVATION) rb->forceActivationState(ACTIVE_TAG);
}

// --- each step ---------------------------------------------------------------------------

void PhysicsWorld::pollCollider(Collider& c, PhysicsEntry& e) {
    // Looks for changes from the cheapest to the dearest. A new shape, scale or owner goes through
    // markPending() and a new placement; a mere move inside a compound is dealt with here.
    if (c.shapeChanged()) {
        markPending(c);
        return;
    }
    SceneObject& o = c.object();
    // An unchanged version ends the check, so nothing below is noticed unless the transform
    // version has moved on.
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
        // The same rule as in place(): a body without an entry counts as none. If the two
        // differed, the collider would be placed again and again.
        if (b && b->entry_ < 0) b = nullptr;
        // For example, a static collider whose object now sits under a body finds b set, and is
        // placed again to join that body.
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
        // The limit is on the squared distance, so it is 1e-5 in length. The dot product is taken
        // without its sign because q and -q are the same rotation.
        if ((was.getOrigin() - local.getOrigin()).length2() > 1e-10f ||
            std::fabs(std::fabs(was.getRotation().dot(local.getRotation())) - 1.0f) > 1e-6f) {
            e.compoundShape->updateChildTransform(c.childIndex_, local, true);
            impl_->world.updateSingleAabb(e.co.get());
        }
    }
}

void PhysicsWorld::gatherVisits(bool stepping) {
    Impl& im = *impl_;
    const size_t n = im.entries.size();
    im.visit.clear();
    if (im.visitMark.size() < n) im.visitMark.resize(n, 0);
    if (++im.visitPass == 0) { // wrapped: old marks could match again
        std::fill(im.visitMark.begin(), im.visitMark.end(), 0);
        im.visitPass = 1;
    }
    const uint32_t pass = im.visitPass;
    auto add = [&](int i) {
        if (i < 0 || size_t(i) >= n || im.visitMark[size_t(i)] == pass) return;
        im.visitMark[size_t(i)] = pass;
        im.visit.push_back(i);
    };
    TransformWrites* writes = im.scene ? &im.scene->transformWrites() : nullptr;
    // Also read by the pair pass: kept up to date in every world.
    if (im.placementsAtMovers != im.placements) {
        im.movers.clear();
        for (size_t i = 0; i < n; ++i)
            if (const PhysicsEntry& e = im.entries[i]; e.kind == Kind::Controller || (e.kind == Kind::Trigger && e.follows) ||
                                                       (e.kind == Kind::Body && e.co && e.co->isKinematicObject()))
                im.movers.push_back(int(i));
        im.placementsAtMovers = im.placements;
    }
    if (im.visitAll || n <= kSweepEntries) {
        // A small world (or a world-wide change): every entry, as simple as it gets.
        im.visitAll = false;
        for (size_t i = 0; i < n; ++i) im.visit.push_back(int(i));
        if (writes) writes->clear();
        im.touched.clear();
        return;
    }
    // Moved by game code: the watched objects written since the last poll.
    if (writes) {
        for (SceneObject* o : writes->objects())
            for (auto& comp : o->allComponents()) {
                if (auto* c = dynamic_cast<Collider*>(comp.get())) add(c->entry_);
                else if (auto* b = dynamic_cast<RigidBody*>(comp.get())) add(b->entry_);
            }
        writes->clear();
    }
    // Awake after the last step, or the one before (fell asleep then: its velocity goes to 0).
    // Kinematic bodies are not among them (Bullet counts a body of no mass as static): they
    // are movers.
    for (int i : im.awakeNow) add(i);
    for (int i : im.awakeBefore) add(i);
    for (int i : im.movers) add(i);
    // Built or entered since (a body put in asleep among them), or written through its body.
    for (int i : im.touched) add(i);
    im.touched.clear();
    // Fields (sizes, mass, flags) written on resting bodies and still colliders, which no
    // write to a transform reports: a slice of every entry each step, all of them within
    // kSweepSteps steps.
    const size_t slice = std::max<size_t>(kSweepEntries, (n + kSweepSteps - 1) / kSweepSteps);
    for (size_t k = 0; k < slice && k < n; ++k) add(int((im.sweepCursor + k) % n));
    if (stepping) im.sweepCursor = (im.sweepCursor + slice) % n;
    // Index order, as a pass over every entry would go (the order of rebuilds is Bullet's
    // order of objects, which the simulation depends on).
    std::sort(im.visit.begin(), im.visit.end());
}

void PhysicsWorld::pollAndSync(bool stepping) {
    Impl& im = *impl_;
    gatherVisits(stepping);
    for (int i : im.visit) pollEntry(i, stepping);
}

void PhysicsWorld::pollEntry(int index, bool stepping) {
    Impl& im = *impl_;
    const float dt = GameTime::kFixedStep;
    {
        const size_t i = size_t(index);
        PhysicsEntry& e = im.entries[i];
        if (e.kind == Kind::Free) return;
        for (size_t k = 0; k < e.colliders.size(); ++k)
            if (Collider* c = e.colliders[k]; c && !c->pending_) pollCollider(*c, e);
        if (!e.inBullet) return;
        if (e.object->layer() != e.layer) {
            markDirty(im, int(i)); // rebuilt before the step, so the new layer filters it
            return;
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
                return;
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
            if (!stepping) return;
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

void PhysicsWorld::writeBack() {
    Impl& im = *impl_;
    // Only the bodies Bullet kept awake this step moved; in index order, as ever.
    std::sort(im.awakeNow.begin(), im.awakeNow.end());
    TransformWrites* writes = im.scene ? &im.scene->transformWrites() : nullptr;
    for (int i : im.awakeNow) {
        if (i < 0 || size_t(i) >= im.entries.size()) continue;
        PhysicsEntry& e = im.entries[size_t(i)];
        if (e.kind != Kind::Body || !e.inBullet || !e.co->isActive() || e.body->isKinematic) continue;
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
        // Our own write needs no report, unless objects below move with it (a body on a body).
        const bool mute = writes && e.object->childCount() == 0;
        if (mute) writes->setMuted(true);
        e.object->setPositionAndRotation(p, q);
        if (mute) writes->setMuted(false);
        e.syncedVersion = e.object->transformVersion();
        for (Collider* c : e.colliders)
            if (c) c->placedVersion_ = c->object().transformVersion();
    }
}

} // namespace engine
