/*
 * Keeps one node of the scene tree: its place among parents and children, its local transform and
 * its components. World pose is not stored; getters walk up parent_ and setters convert back to
 * local values, so nearly every pose write ends in setLocalPosition, setLocalRotation or
 * setLocalScale. Those refuse bad values, zero ownHash_ so the state hash is rebuilt, and call
 * touchTransform to bump versions down the subtree. Attaching, reparenting and activity changes
 * are handed to the World, which must outlive the object.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/GameComponent.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // Must come first: once this object is gone, the world's write list may not lead back to it.
    if (writeListed_) world_->transformWrites().forget(*this);
    // Children first, then components: handles to any of them are empty from here on.
    children_.clear();
    // All are unregistered before the first is destroyed, so a component's destructor runs with
    // none of its siblings still registered.
    for (auto& c : components_)
        if (c) world_->unregisterComponent(*c);
    components_.clear();
}

void SceneObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::write("layer " + std::to_string(layer) + " of " + path() + " is outside 0..31; kept " + std::to_string(layer_));
        return;
    }
    layer_ = layer;
    ownHash_ = 0;
    // A layer change does not bump transformVersion_, so listing the object is what shows it to a
    // reader of the write list.
    if (watched_) noteWrite();
}

std::string SceneObject::path() const {
    std::string p = parent_ ? parent_->path() : std::string();
    p += '/';
    p += name_;
    return p;
}

// Changes only this object's own flag; activeInScene_ is left to the world's refresh. An object
// not yet attached just stores the flag.
void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    ownHash_ = 0;
    if (attached_) world_->refreshActivity(*this);
}

// The flag lands on whichever object is the root now. It does not follow this object if it is
// later moved under another root.
void SceneObject::keepAcrossLoads() { root().kept_ = true; }
bool SceneObject::keptAcrossLoads() const {
    const SceneObject* r = this;
    while (r->parent_) r = r->parent_;
    return r->kept_;
}

SceneObject& SceneObject::root() {
    SceneObject* r = this;
    while (r->parent_) r = r->parent_;
    return *r;
}

SceneObject& SceneObject::child(int index) const {
    if (index < 0 || index >= int(children_.size()))
        throw MissingReference("child " + std::to_string(index) + " of " + path() + " (it has " +
                               std::to_string(children_.size()) + ")");
    return *children_[size_t(index)];
}

// Slashes at the front or doubled are skipped, and an empty path gives this object itself. At each
// level the first child with the name wins, with no backtracking: with two children "Arm" where
// only the second has "Hand", "Arm/Hand" gives nullptr.
SceneObject* SceneObject::find(std::string_view p) const {
    const SceneObject* cur = this;
    while (!p.empty()) {
        if (p.front() == '/') {
            p.remove_prefix(1);
            continue;
        }
        const size_t slash = p.find('/');
        const std::string_view part = p.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& ch : cur->children_)
            if (ch->name_ == part) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        p = slash == std::string_view::npos ? std::string_view() : p.substr(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

bool SceneObject::isDescendantOf(const SceneObject& other) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == &other) return true;
    return false;
}

int SceneObject::siblingIndex() const {
    if (!parent_) return 0;
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return int(i);
    return 0;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    // isDescendantOf does not count the object itself, hence the separate test. A cycle would make
    // every walk up parent_ endless.
    if (parent == this || (parent && parent->isDescendantOf(*this))) {
        Log::write("setParent refused: " + (parent ? parent->path() : std::string("?")) + " is inside " + path());
        return;
    }
    if (parent && &parent->world() != world_) {
        Log::write("setParent refused: " + parent->path() + " belongs to another world");
        return;
    }
    // Read before relinking, because these getters walk the old parents.
    const Vec3 pos = position();
    const Quat rot = rotation();
    const Vec3 scale = lossyScale();
    world_->setParentOf(*this, parent);
    if (keepWorldPose) {
        setPosition(pos);
        setRotation(rot);
        if (parent_) {
            // Divides per axis: world scale 6 under a parent scale of 2 becomes local 3. An axis
            // where the parent has 0 takes the world scale as it is, avoiding a division by zero.
            const Vec3 ps = parent_->lossyScale();
            localScale_ = Vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                               ps.z != 0 ? scale.z / ps.z : scale.z);
        } else {
            localScale_ = scale;
        }
    }
    // Needed even after the setters above, since localScale_ was written directly. Without
    // keepWorldPose the local values stay but the world pose moves, so the subtree's versions must
    // still rise.
    ownHash_ = 0;
    touchTransform();
    if (attached_) world_->refreshActivity(*this);
}

void SceneObject::noteWrite() { world_->transformWrites().note(*this); }

// Visits the whole subtree, so a write high in the tree costs more. writeListed_ keeps an object
// written many times from being noted again.
void SceneObject::touchTransform() {
    ++transformVersion_;
    if (watched_ && !writeListed_) noteWrite();
    for (auto& c : children_) c->touchTransform();
}

void SceneObject::setLocalPosition(const Vec3& p) {
    if (!math::finite(p)) {
        Log::write("refused a non-finite position for " + path());
        return;
    }
    localPosition_ = p;
    ownHash_ = 0;
    touchTransform();
}

void SceneObject::setLocalRotation(const Quat& q) {
    // A near-zero quaternion is refused too, as normalizing would divide by its length.
    if (!math::finite(q) || glm::length(q) < 1e-6f) {
        Log::write("refused a non-finite rotation for " + path());
        return;
    }
    localRotation_ = glm::normalize(q);
    ownHash_ = 0;
    touchTransform();
}

void SceneObject::setLocalScale(const Vec3& s) {
    if (!math::finite(s)) {
        Log::write("refused a non-finite scale for " + path());
        return;
    }
    localScale_ = s;
    ownHash_ = 0;
    touchTransform();
}

Vec3 SceneObject::position() const {
    Vec3 p = localPosition_;
    // Scale, then rotate, then move, one parent at a time: local (1,0,0) under an unrotated parent
    // with scale 2 at (5,0,0) gives (7,0,0).
    for (const SceneObject* o = parent_; o; o = o->parent_) p = o->localRotation_ * (o->localScale_ * p) + o->localPosition_;
    return p;
}

Quat SceneObject::rotation() const {
    Quat q = localRotation_;
    for (const SceneObject* o = parent_; o; o = o->parent_) q = o->localRotation_ * q;
    return q;
}

// A per-axis product that ignores rotation, so it is only approximate when a rotated object sits
// under a non-uniform scale.
Vec3 SceneObject::lossyScale() const {
    Vec3 s = localScale_;
    for (const SceneObject* o = parent_; o; o = o->parent_) s *= o->localScale_;
    return s;
}

void SceneObject::setPosition(const Vec3& p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void SceneObject::setRotation(const Quat& q) {
    // Cancels the parent's world rotation, so that rotation() multiplies back to q.
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void SceneObject::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

Mat4 SceneObject::localToWorld() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorld() * m : m;
}

Mat4 SceneObject::worldToLocal() const { return glm::inverse(localToWorld()); }

// Starts at this object, not its parent, so its own transform applies as well; the local origin
// maps to position().
Vec3 SceneObject::transformPoint(const Vec3& local) const {
    Vec3 p = local;
    for (const SceneObject* o = this; o; o = o->parent_) p = o->localRotation_ * (o->localScale_ * p) + o->localPosition_;
    return p;
}

Vec3 SceneObject::inverseTransformPoint(const Vec3& world) const {
    const Vec4 p = worldToLocal() * Vec4(world, 1.0f);
    return Vec3(p);
}

void SceneObject::translate(const Vec3& delta, bool inWorldSpace) {
    // A local delta is rotated but not scaled, so its length is in world units either way.
    setPosition(position() + (inWorldSpace ? delta : rotation() * delta));
}

void SceneObject::rotate(const Vec3& eulerDeg, bool inWorldSpace) {
    const Quat r = math::fromEuler(eulerDeg);
    // Multiplying on the left turns about the world axes, on the right about the object's own.
    if (inWorldSpace) setRotation(r * rotation());
    else setLocalRotation(localRotation_ * r);
}

void SceneObject::lookAt(const Vec3& worldPoint, const Vec3& up) {
    const Vec3 d = worldPoint - position();
    // A target at the object's own position gives no direction; the rotation stays as it was.
    if (glm::length(d) < 1e-6f) return;
    setRotation(math::lookRotation(d, up));
}

const ClassInfo* SceneObject::classInfoForType(const std::type_info& type) {
    return ComponentRegistry::get().find(std::type_index(type));
}

GameComponent* SceneObject::addComponent(std::string_view className) {
    const ClassInfo* info = ComponentRegistry::get().find(className);
    if (!info || !info->create) {
        Log::write("unknown component class '" + std::string(className) + "' for " + path());
        return nullptr;
    }
    auto c = info->create();
    GameComponent* p = c.get();
    attachComponent(std::move(c), info);
    return p;
}

GameComponent* SceneObject::componentByClass(std::string_view className) const {
    const ClassInfo* info = ComponentRegistry::get().find(className);
    if (!info) return nullptr;
    for (auto& c : components_)
        if (info->isInstance(*c)) return c.get();
    return nullptr;
}

void SceneObject::setHooks(GameComponent& c, uint8_t hooks) { c.hooks_ = hooks; }

// Shared end of both addComponent forms. The back pointer, class info and hooks are set before the
// world sees the component.
void SceneObject::attachComponent(std::unique_ptr<GameComponent> c, const ClassInfo* info) {
    c->object_ = this;
    c->info_ = info;
    // With no class info, the hooks that the template addComponent set from the type remain.
    if (info) c->hooks_ = info->hooks;
    GameComponent& ref = *c;
    components_.push_back(std::move(c));
    world_->registerComponent(ref);
    // In an inactive object the component is registered but its arrival is not announced here.
    if (activeInScene_) world_->componentArrived(ref);
}

} // namespace engine
