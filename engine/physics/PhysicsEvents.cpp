// The touching pairs of a step and the zone and contact events they send.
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
namespace {
/// A trigger counts only real overlap, so a zone is not entered early.
constexpr float kTriggerDistance = 0.0f;

void eraseGone(std::vector<PhysicsPair>& pairs) {
    size_t w = 0;
    for (size_t r = 0; r < pairs.size(); ++r) {
        if (pairs[r].gone) continue;
        if (w != r) pairs[w] = pairs[r];
        ++w;
    }
    pairs.resize(w);
}
} // namespace

void PhysicsWorld::fillContact(Contact& ct, Collider& self, Collider& other, const PhysicsPair& p, bool selfIsA,
                               bool measured) const {
    ct.self = &self;
    ct.other = &other;
    ct.otherObject = &other.object();
    ct.points.clear();
    if (measured && p.detail >= 0 && p.detail < int(impl_->details.size())) {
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

void PhysicsWorld::collectPairs() {
    Impl& im = *impl_;
    im.current.clear();
    im.details.clear();
    // Nothing awake (no dynamic body awake, no mover, and nothing built since they
    // were listed): every manifold rests, and none is read.
    const bool nothingAwake = im.awakeNow.empty() && im.movers.empty() && im.placementsAtMovers == im.placements;
    const int manifolds = nothingAwake ? 0 : im.dispatcher.getNumManifolds();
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
    im.allResting = false;
    const bool entriesKnown = im.placementsAtCollect == im.placements;
    auto resting = [&im, entriesKnown](const Collider* c, int known) {
        const int e = entriesKnown ? known : c->entry_;
        if (e < 0 || e >= int(im.entries.size())) return false;
        const PhysicsEntry& en = im.entries[size_t(e)];
        return en.inBullet && !en.co->isActive();
    };
    if (im.current.empty() && im.goneThisStep == 0 && entriesKnown && im.touchingCounted) {
        // Nothing read, no collider placed anew: every touching pair rests unless an awake
        // entry touches something (the touching counts are the last dispatch's).
        bool all = true;
        for (const std::vector<int>* list : {&im.awakeNow, &im.movers})
            for (int e : *list)
                if (e >= 0 && size_t(e) < im.touching.size() && im.touching[size_t(e)] > 0) all = false;
        if (all) {
            im.allResting = true;
            if (!im.detailsCleared)
                for (PhysicsPair& p : im.previous) p.detail = -1;
            im.detailsCleared = true;
            return;
        }
    }
    if (im.current.empty() && im.goneThisStep == 0) {
        // Nothing read (a settled scene): if every touching pair rests, the touching state
        // stays where it is, with no copy, sort or merge.
        bool all = true;
        for (PhysicsPair& p : im.previous) {
            if (!entriesKnown) {
                p.ea = p.a->entry_;
                p.eb = p.b->entry_;
            }
            if (p.gone || !resting(p.a, p.ea) || !resting(p.b, p.eb)) {
                all = false;
                break;
            }
        }
        if (all) {
            for (PhysicsPair& p : im.previous) p.detail = -1;
            im.placementsAtCollect = im.placements;
            im.allResting = true;
            return;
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
    // Merged straight into order with the pairs read above (a pair is one or the other).
    im.merged.clear();
    size_t j = 0;
    for (PhysicsPair& p : im.previous) {
        if (p.gone) continue;
        if (!entriesKnown) {
            p.ea = p.a->entry_;
            p.eb = p.b->entry_;
        }
        if (!resting(p.a, p.ea) || !resting(p.b, p.eb)) continue;
        while (j < im.current.size() && im.current[j] < p) im.merged.push_back(im.current[j++]);
        im.merged.push_back(p);
        im.merged.back().detail = -1;
    }
    im.placementsAtCollect = im.placements;
    if (im.merged.empty()) return;
    while (j < im.current.size()) im.merged.push_back(im.current[j++]);
    im.current.swap(im.merged);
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
        if (!p.zone) fillContact(ct, self, other, p, side == 0, ev == Event::Contact);
        if (ev == Event::ZoneEntered || ev == Event::Contact) p.heard |= uint8_t(1u << side);
        deliver(self, other, ev, ct, &p.gone);
    }
    --im.contactDepth;
}

void PhysicsWorld::dispatch() {
    Impl& im = *impl_;
    auto& prev = im.previous;
    auto& cur = im.current;
    const uint32_t stamp = im.stamp;
    if (im.allResting) {
        // The same pairs as the last step, every one announced: no end, no begin, only the
        // zones' stays. Their marks are left as they are, so a collider leaving during a stay
        // still says goodbye to what it touched.
        im.allResting = false;
        im.dispatching = true;
        for (size_t i = 0; im.zonePairs > 0 && i < prev.size(); ++i) {
            PhysicsPair& p = prev[i];
            if (p.gone || !p.zone) continue;
            send(p, Event::ZoneStay);
        }
        im.dispatching = false;
        ++im.stamp;
        cur.clear();
        if (im.goneThisStep == 0) return;
        im.goneThisStep = 0;
        eraseGone(prev);
        countTouching();
        return;
    }
    for (size_t i = 0, j = 0; i < prev.size() || j < cur.size();) {
        if (i < prev.size() && prev[i].gone) {
            ++i;
        } else if (j == cur.size() || (i < prev.size() && prev[i] < cur[j])) {
            ++i;
        } else if (i == prev.size() || cur[j] < prev[i]) {
            ++j;
        } else {
            prev[i].carriedStamp = stamp;
            cur[j].carriedStamp = stamp;
            cur[j].announced = true;
            cur[j].heard = 3;
            ++i;
            ++j;
        }
    }
    im.dispatching = true;
    // Ends and leaves first, so that whatever a leave undoes is done before the next entry.
    for (size_t i = 0; i < prev.size(); ++i) {
        PhysicsPair& p = prev[i];
        if (p.gone || p.carriedStamp == stamp || p.ended) continue;
        p.ended = true;
        send(p, p.zone ? Event::ZoneLeft : Event::ContactEnd);
    }
    for (size_t i = 0; i < cur.size(); ++i) {
        PhysicsPair& p = cur[i];
        if (p.gone || p.announced) continue;
        if (!p.a->inWorld_ || !p.b->inWorld_) {
            p.gone = true;
            ++im.goneThisStep;
            continue;
        }
        p.announced = true;
        send(p, p.zone ? Event::ZoneEntered : Event::Contact);
    }
    for (size_t i = 0; i < cur.size(); ++i) {
        PhysicsPair& p = cur[i];
        if (p.gone || p.carriedStamp != stamp || !p.zone) continue;
        send(p, Event::ZoneStay);
    }
    im.dispatching = false;
    // This step's pairs become the touching state (each one announced by now, or gone).
    ++im.stamp;
    prev.swap(cur);
    cur.clear();
    if (im.goneThisStep != 0) {
        im.goneThisStep = 0;
        eraseGone(prev);
    }
    countTouching();
}

void PhysicsWorld::countTouching() {
    Impl& im = *impl_;
    std::fill(im.touching.begin(), im.touching.end(), 0);
    im.zonePairs = 0;
    im.touchingCounted = true;
    im.detailsCleared = false;
    for (const PhysicsPair& p : im.previous) {
        if (p.zone) ++im.zonePairs;
        for (int e : {p.ea, p.eb}) {
            if (e < 0 || size_t(e) >= im.touching.size()) {
                im.touchingCounted = false; // an entry out of reach: the shortcut is off
                continue;
            }
            ++im.touching[size_t(e)];
        }
    }
}

} // namespace engine
