/*
 * Keeps the tweens of the process in one pool and advances them. Each factory method takes a slot
 * through make(), records the start and end values, and applies the end at once when the duration
 * is 0. TweenSystem then calls update(), which steps the tweens of its world, runs completion
 * callbacks and returns ended slots to the spare list. Killing only marks a tween; its slot stays
 * listed until an update passes over it.
 */
#include "engine/kits/tween/TweenService.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/World.h"

namespace engine {
namespace {

/// Every tween of the process. Slots are reused, so a steady frame allocates nothing.
struct TweenPool {
    // Owned through pointers, so the raw pointers in the other lists stay valid when this vector
    // grows.
    std::vector<std::unique_ptr<Tween>> slots;
    std::vector<Tween*> running; ///< start order
    std::vector<Tween*> spare;
    uint64_t nextId = 1;
    bool updating = false;
    std::vector<Tween*> added; ///< made during an update: they join the next one
    bool warnedNoSystem = false;
};

TweenPool& pool() {
    static TweenPool p;
    static bool once = [] {
        StaticState::onReset([] {
            TweenPool& q = pool();
            q.running.clear();
            q.added.clear();
            q.spare.clear();
            // Overwriting each slot drops its callbacks and references. nextId is not rewound, so
            // an id kept from before the reset cannot match a newer tween.
            for (auto& s : q.slots) {
                *s = Tween();
                q.spare.push_back(s.get());
            }
            q.warnedNoSystem = false;
        });
        return true;
    }();
    (void)once;
    return p;
}

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
// The end is written as given, not as from + (to - from) * 1, which can miss it by an ulp.
template <class T>
T lerpTo(const T& from, const T& to, float e) { return e >= 1.0f ? to : from + (to - from) * e; }
// glm::slerp takes the shorter arc: a heading going from 350 to 10 degrees turns 20, not 340.
Quat slerpTo(const Quat& from, const Quat& to, float e) { return e >= 1.0f ? to : glm::slerp(from, to, e); }

} // namespace

void Tween::apply(float e) {
    SceneObject* t = target_.get();
    if (!t) return;
    switch (kind_) {
    case Kind::MoveLocalAxis: {
        // Reads the position afresh and replaces one component, so tweens on x and y of the same
        // object can run together.
        Vec3 p = t->localPosition();
        p[axis_] = lerpTo(fromF_, toF_, e);
        t->setLocalPosition(p);
        break;
    }
    case Kind::Move: t->setPosition(lerpTo(fromV_, toV_, e)); break;
    case Kind::MoveLocal: t->setLocalPosition(lerpTo(fromV_, toV_, e)); break;
    case Kind::Rotate: t->setRotation(slerpTo(fromQ_, toQ_, e)); break;
    case Kind::RotateLocal: t->setLocalRotation(slerpTo(fromQ_, toQ_, e)); break;
    case Kind::RotateAdd: {
        // Only the change since the last step is applied, so other rotations add up.
        const Quat now = math::fromEuler(toV_ * e);
        // With 90 degrees about one axis, going from e = 0.5 to 0.6 applies a turn of 54 - 45 = 9
        // degrees.
        const Quat delta = glm::inverse(appliedQ_) * now;
        appliedQ_ = now;
        t->setLocalRotation(glm::normalize(t->localRotation() * delta));
        break;
    }
    case Kind::Value:
        if (owner_ && setter_) setter_(lerpTo(fromF_, toF_, e));
        break;
    }
}

// Killed and orphaned tweens end before the pause test, so a paused one does not hold its slot
// until somebody resumes it.
bool Tween::step(float dt) {
    if (done_) return true;
    if (!target_ || (kind_ == Kind::Value && !owner_)) return true;
    if (paused_) return false;
    if (delay_ > 0) {
        delay_ -= dt;
        if (delay_ > 0) return false;
        // Time left over from the delay goes into the motion: a delay_ of 0.05 with a dt of 0.08
        // leaves -0.03, so the tween moves for 0.03 s.
        dt = -delay_;
        delay_ = 0;
    }
    elapsed_ += dt;
    // A duration of 0 ends here, before the division below.
    if (elapsed_ >= duration_) {
        elapsed_ = duration_;
        apply(1.0f); // exact end value
        done_ = true;
        return true;
    }
    apply(applyEase(ease_, elapsed_ / duration_));
    return false;
}

// Prepares a slot for the factory methods, which fill in the values afterwards. A tween made
// inside a completion callback goes to the added list, so the pass in progress does not step it in
// the frame it was made.
Tween& TweenService::make(Tween::Kind kind, SceneObject& target, float seconds) {
    TweenPool& p = pool();
    if (!p.warnedNoSystem) {
        World* w = World::current();
        if (w && !w->system<TweenSystem>()) {
            p.warnedNoSystem = true;
            Log::write("TweenService: this world has no TweenSystem (installKits adds it); tweens will not advance");
        }
    }
    Tween* t;
    if (!p.spare.empty()) {
        // A reused slot is wiped, or it would keep the ease, delay and callback of its former
        // tween.
        t = p.spare.back();
        p.spare.pop_back();
        *t = Tween();
    } else {
        p.slots.push_back(std::make_unique<Tween>());
        t = p.slots.back().get();
    }
    t->kind_ = kind;
    t->target_ = Ref<SceneObject>(&target);
    // Negative, NaN and infinite durations become 0, which the factory methods take as a jump to
    // the end.
    t->duration_ = seconds > 0 && std::isfinite(seconds) ? seconds : 0;
    // Ids start at 1, so 0, the default of an unused slot, never names a running tween.
    t->id_ = p.nextId++;
    t->live_ = true;
    (p.updating ? p.added : p.running).push_back(t);
    return *t;
}

Tween& TweenService::moveLocalAxis(SceneObject& target, int axis, float to, float seconds) {
    Tween& t = make(Tween::Kind::MoveLocalAxis, target, seconds);
    t.axis_ = axis;
    t.fromF_ = target.localPosition()[axis];
    // A target that is not finite falls back to the start: the tween runs its time without moving,
    // and its callback still comes.
    t.toF_ = finiteOr(to, t.fromF_);
    if (t.duration_ <= 0) t.apply(1);
    return t;
}

Tween& TweenService::moveLocalX(SceneObject& target, float to, float seconds) { return moveLocalAxis(target, 0, to, seconds); }
Tween& TweenService::moveLocalY(SceneObject& target, float to, float seconds) { return moveLocalAxis(target, 1, to, seconds); }
Tween& TweenService::moveLocalZ(SceneObject& target, float to, float seconds) { return moveLocalAxis(target, 2, to, seconds); }

Tween& TweenService::moveTo(SceneObject& target, Vec3 world, float seconds) {
    Tween& t = make(Tween::Kind::Move, target, seconds);
    t.fromV_ = target.position();
    t.toV_ = math::finite(world) ? world : t.fromV_;
    if (t.duration_ <= 0) t.apply(1);
    return t;
}

Tween& TweenService::moveLocalTo(SceneObject& target, Vec3 local, float seconds) {
    Tween& t = make(Tween::Kind::MoveLocal, target, seconds);
    t.fromV_ = target.localPosition();
    t.toV_ = math::finite(local) ? local : t.fromV_;
    if (t.duration_ <= 0) t.apply(1);
    return t;
}

Tween& TweenService::rotateTo(SceneObject& target, Vec3 eulerDeg, float seconds) {
    return rotateTo(target, math::finite(eulerDeg) ? math::fromEuler(eulerDeg) : target.rotation(), seconds);
}

Tween& TweenService::rotateTo(SceneObject& target, Quat rotation, float seconds) {
    Tween& t = make(Tween::Kind::Rotate, target, seconds);
    t.fromQ_ = target.rotation();
    // Normalized because slerp expects unit quaternions.
    t.toQ_ = math::finite(rotation) ? glm::normalize(rotation) : t.fromQ_;
    if (t.duration_ <= 0) t.apply(1);
    return t;
}

Tween& TweenService::rotateLocalTo(SceneObject& target, Vec3 eulerDeg, float seconds) {
    return rotateLocalTo(target, math::finite(eulerDeg) ? math::fromEuler(eulerDeg) : target.localRotation(), seconds);
}

Tween& TweenService::rotateLocalTo(SceneObject& target, Quat rotation, float seconds) {
    Tween& t = make(Tween::Kind::RotateLocal, target, seconds);
    t.fromQ_ = target.localRotation();
    t.toQ_ = math::finite(rotation) ? glm::normalize(rotation) : t.fromQ_;
    if (t.duration_ <= 0) t.apply(1);
    return t;
}

Tween& TweenService::rotateAdd(SceneObject& target, Vec3 eulerDeg, float seconds) {
    Tween& t = make(Tween::Kind::RotateAdd, target, seconds);
    // Progress scales these angles rather than a quaternion, so 360 makes a full turn, where
    // rotateTo would find nothing to do.
    t.toV_ = math::finite(eulerDeg) ? eulerDeg : Vec3(0);
    t.appliedQ_ = math::identity();
    // The update pass applies the end once more, but appliedQ_ already equals it, so the object
    // does not turn twice.
    if (t.duration_ <= 0) t.apply(1);
    return t;
}

Tween& TweenService::value(GameComponent& owner, float from, float to, float seconds, std::function<void(float)> set) {
    // The owner's object is the target, so pause, kill and isTweening on that object cover its
    // value tweens too.
    Tween& t = make(Tween::Kind::Value, owner.object(), seconds);
    t.owner_ = Ref<GameComponent>(&owner);
    t.fromF_ = finiteOr(from, 0);
    t.toF_ = finiteOr(to, t.fromF_);
    t.setter_ = std::move(set);
    // With a duration of 0 the setter runs here, before the caller has the tween back.
    if (t.duration_ <= 0) t.apply(1);
    return t;
}

// Marks the tweens that exist now; one made later on the same object starts unpaused.
void TweenService::pause(SceneObject& target) {
    TweenPool& p = pool();
    for (auto* list : {&p.running, &p.added})
        for (Tween* t : *list)
            if (t->target_.get() == &target) t->paused_ = true;
}

void TweenService::resume(SceneObject& target) {
    TweenPool& p = pool();
    for (auto* list : {&p.running, &p.added})
        for (Tween* t : *list)
            if (t->target_.get() == &target) t->paused_ = false;
}

void TweenService::kill(SceneObject& target) {
    TweenPool& p = pool();
    for (auto* list : {&p.running, &p.added})
        for (Tween* t : *list)
            if (t->target_.get() == &target) {
                // Only marked, because a callback may call this while update() walks the list. The
                // next step ends it without another apply, leaving the object where it is.
                t->done_ = true;
                // Without this, update() would take the killed tween for a finished one and run
                // its callback.
                t->onComplete_ = nullptr;
            }
}

void TweenService::killAll() {
    TweenPool& p = pool();
    for (auto* list : {&p.running, &p.added})
        for (Tween* t : *list) {
            t->done_ = true;
            t->onComplete_ = nullptr;
        }
}

bool TweenService::isTweening(const SceneObject& target) {
    TweenPool& p = pool();
    for (auto* list : {&p.running, &p.added})
        for (Tween* t : *list)
            if (!t->done_ && t->target_.get() == &target) return true;
    return false;
}

// Paused and delayed tweens count; killed ones still waiting to be swept do not.
int TweenService::activeCount() {
    TweenPool& p = pool();
    int n = 0;
    for (auto* list : {&p.running, &p.added})
        for (Tween* t : *list)
            if (!t->done_) ++n;
    return n;
}

Tween* TweenService::find(uint64_t id) {
    TweenPool& p = pool();
    for (auto* list : {&p.running, &p.added})
        for (Tween* t : *list)
            if (t->id_ == id && !t->done_) return t;
    return nullptr;
}

void TweenService::update(float dt, const World* world) {
    TweenPool& p = pool();
    p.updating = true;
    size_t keep = 0;
    // Index loop: callbacks may start new tweens (they go to `added`) or kill others.
    for (size_t i = 0; i < p.running.size(); ++i) {
        Tween* t = p.running[i];
        // A tween whose target is gone has no world to compare, so whichever update comes first
        // sweeps it.
        if (world && t->target_ && &t->target_->world() != world) {
            p.running[keep++] = t; // another world's tween: its own system runs it
            continue;
        }
        const bool ended = t->step(dt);
        if (!ended) {
            p.running[keep++] = t;
            continue;
        }
        // Reached its end: the callback runs once. Killed tweens have no callback left, and
        // tweens whose target or owner is gone end without reaching it (done_ stays false).
        if (t->done_ && t->onComplete_) {
            auto fn = std::move(t->onComplete_);
            t->onComplete_ = nullptr;
            Guard::run(nullptr, "tween onComplete", fn);
        }
        t->live_ = false;
        // Returned only after the callback, so a tween made inside it cannot take this slot while
        // it is still in use.
        p.spare.push_back(t);
    }
    // Survivors were moved forward in start order: if the second and fourth of five ended, the
    // other three fill the front and the tail is cut. When two tweens write the same property, the
    // later one therefore wins.
    p.running.resize(keep);
    p.updating = false;
    if (!p.added.empty()) {
        p.running.insert(p.running.end(), p.added.begin(), p.added.end());
        p.added.clear();
    }
}

void TweenSystem::frame(World& world, float dt) { TweenService::update(dt, &world); }

} // namespace engine
