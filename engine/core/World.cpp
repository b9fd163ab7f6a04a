/*
 * Holds the object tree and drives it through each frame. Objects enter through attach or
 * attachScene, which mark a subtree as attached, settle its activity flags and then run the hooks
 * that follow from them. Each registered component has a slot in components_ and a matching byte
 * in runFlags_, and the frame passes read those bytes to find whom to call. destroy queues a
 * removal for the end of tick, while destroyNow carries it out at once. Hooks may create, move or
 * destroy objects at almost any point, so the loops here go by index or through Ref instead of
 * holding iterators.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/core/GameTime.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {
namespace {
World* g_current = nullptr;

// Appends to out without clearing it, parents before children, so several roots can be gathered
// into one list.
void collectPreorder(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (auto& c : o.children()) collectPreorder(*c, out);
}
} // namespace

World* World::current() { return g_current; }

// Remembers the world that was current before, so that worlds can be nested and the destructor can
// hand the role back.
World::World() : previous_(g_current) {
    g_current = this;
    RoutineScheduler::setCurrent(&routines_);
}

World::~World() {
    // Routines go first, while the components they belong to still exist.
    routines_.clear();
    // Tear down without hooks: the game is gone; only memory is released.
    roots_.clear();
    graveyard_.clear();
    systems_.clear();
    // A world that is no longer the current one leaves g_current alone; the scheduler is checked
    // separately, because it may point elsewhere.
    if (g_current == this) g_current = previous_;
    if (RoutineScheduler::current() == &routines_) RoutineScheduler::setCurrent(g_current ? &g_current->routines_ : nullptr);
}

// --- objects ------------------------------------------------------------------------------

SceneObject& World::createObject(std::string name, SceneObject* parent) {
    return attach(createDetached(std::move(name)), parent);
}

std::unique_ptr<SceneObject> World::createDetached(std::string name) {
    return std::make_unique<SceneObject>(*this, std::move(name));
}

// Takes ownership, links the object under its parent or among the roots, and runs the hooks
// through refreshActivity. Under a detached parent the subtree stays detached and no hook runs
// here.
SceneObject& World::attach(std::unique_ptr<SceneObject> object, SceneObject* parent) {
    SceneObject& ref = *object;
    ref.parent_ = parent;
    if (parent) parent->children_.push_back(std::move(object));
    else roots_.push_back(std::move(object));
    ScratchVectors<SceneObject*>::Lease tree(scratchObjects_);
    collectPreorder(ref, *tree);
    const bool attached = parent ? parent->attached_ : true;
    // The whole subtree is marked before any hook runs, since collectTransitions counts an object
    // without this flag as inactive.
    for (SceneObject* o : *tree) o->attached_ = attached;
    ref.touchTransform();
    if (attached) refreshActivity(ref);
    return ref;
}

// Hands ownership to the caller and clears just the parent link; the attached and activity flags
// stay as they were. Returns null when neither the parent's list nor the roots hold the object, as
// for the root of a detached tree.
std::unique_ptr<SceneObject> World::detachFromParent(SceneObject& object) {
    auto& list = object.parent_ ? object.parent_->children_ : roots_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &object) {
            std::unique_ptr<SceneObject> owned = std::move(*it);
            list.erase(it);
            object.parent_ = nullptr;
            return owned;
        }
    return nullptr;
}

// Moves ownership from one list to the other and runs no activity hooks itself. An object that no
// list holds is left untouched.
void World::setParentOf(SceneObject& child, SceneObject* parent) {
    std::unique_ptr<SceneObject> owned = detachFromParent(child);
    if (!owned) return;
    child.parent_ = parent;
    if (parent) parent->children_.push_back(std::move(owned));
    else roots_.push_back(std::move(owned));
    if (parent && !parent->attached_) {
        ScratchVectors<SceneObject*>::Lease tree(scratchObjects_);
        collectPreorder(child, *tree);
        for (SceneObject* o : *tree) o->attached_ = false;
    }
}

// Builds the shape of the copy: objects, their own settings and freshly created components. Field
// values wait for copyTree, because a field may refer to an object that is cloned later. Each
// original is paired with its copy in map for that second pass.
std::unique_ptr<SceneObject> World::cloneTree(const SceneObject& original, std::vector<std::pair<Object*, Object*>>& map) {
    auto copy = createDetached(original.name_);
    copy->tag_ = original.tag_;
    copy->layer_ = original.layer_;
    copy->activeSelf_ = original.activeSelf_;
    copy->localPosition_ = original.localPosition_;
    copy->localRotation_ = original.localRotation_;
    copy->localScale_ = original.localScale_;
    map.emplace_back(const_cast<SceneObject*>(&original), copy.get());
    for (auto& c : original.components_) {
        const ClassInfo* info = c->info_;
        // A skipped component is not entered in map, so copyTree can rely on info_ being set for
        // every component it meets there.
        if (!info || !info->create) {
            Log::write("instantiate: component of " + original.path() + " is not registered; not copied");
            continue;
        }
        auto cc = info->create();
        cc->enabled_ = c->enabled_;
        GameComponent* raw = cc.get();
        copy->attachComponent(std::move(cc), info);
        map.emplace_back(c.get(), raw);
    }
    for (auto& ch : original.children_) {
        auto childCopy = cloneTree(*ch, map);
        childCopy->parent_ = copy.get();
        copy->children_.push_back(std::move(childCopy));
    }
    return copy;
}

// The second pass copies fields once all pairs are known. If A has a child B and a component on A
// refers to B, the copy refers to the new B; a reference to some C outside the tree finds no pair
// and still points at C.
std::unique_ptr<SceneObject> World::copyTree(const SceneObject& original) {
    std::vector<std::pair<Object*, Object*>> pairs;
    std::unique_ptr<SceneObject> copy = cloneTree(original, pairs);
    std::unordered_map<Object*, Object*> map(pairs.begin(), pairs.end());
    const RemapFn remap = [&map](Object* o) -> Object* {
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    };
    for (auto& [from, to] : pairs) {
        // The pairs mix objects and components; objects were already filled in by cloneTree and
        // are passed over.
        auto* fc = dynamic_cast<GameComponent*>(from);
        if (!fc) continue;
        auto* tc = static_cast<GameComponent*>(to);
        for (const FieldInfo* f : fc->info_->allFields()) f->copy(*fc, *tc, remap);
    }
    return copy;
}

SceneObject& World::instantiate(const SceneObject& original, SceneObject* parent) {
    return attach(copyTree(original), parent);
}

SceneObject& World::instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                                SceneObject* parent) {
    return attachPlaced(copyTree(original), position, rotation, parent);
}

SceneObject& World::attachPlaced(std::unique_ptr<SceneObject> obj, const Vec3& position, const Quat& rotation,
                                 SceneObject* parent) {
    // Place the copy before it is attached, so its onCreate sees the final pose.
    obj->parent_ = parent;
    // The parent link is set for the moment so that the pose can be worked out relative to that
    // parent. It is cleared again below, because attach makes the real link together with the
    // ownership.
    obj->setPosition(position);
    obj->setRotation(rotation);
    obj->parent_ = nullptr;
    return attach(std::move(obj), parent);
}

SceneObject& World::instantiate(const TemplateAsset& tmpl, SceneObject* parent) {
    return attach(tmpl.build(*this), parent);
}

SceneObject& World::instantiate(const TemplateAsset& tmpl, const Vec3& position, const Quat& rotation, SceneObject* parent) {
    return attachPlaced(tmpl.build(*this), position, rotation, parent);
}

// --- lifecycle ---------------------------------------------------------------------------

void World::registerComponent(GameComponent& c) {
    // The index and the slot must agree, and runFlags_ must stay as long as components_; forLive
    // uses one index for both.
    c.worldIndex_ = uint32_t(components_.size());
    components_.push_back(&c);
    runFlags_.push_back(0);
    syncRunFlags(c);
}

// The byte holds the component's hooks only while it is live and past its first frame, otherwise
// 0, so onFrame cannot come before onFirstFrame. Call this after each change to live_ or
// firstFrameDone_. The slot test keeps an unregistered component from writing over another one's
// byte.
void World::syncRunFlags(const GameComponent& c) {
    if (c.worldIndex_ < components_.size() && components_[c.worldIndex_] == &c)
        runFlags_[c.worldIndex_] = c.live_ && c.firstFrameDone_ ? c.hooks_ : 0;
}

// Leaves an empty slot instead of erasing, because a pass over components_ may be under way and
// must not see the others shift. compact closes the gaps later.
void World::unregisterComponent(GameComponent& c) {
    if (c.worldIndex_ < components_.size() && components_[c.worldIndex_] == &c) {
        components_[c.worldIndex_] = nullptr;
        runFlags_[c.worldIndex_] = 0;
        ++nullCount_;
    }
}

// The flag and the run byte change before the hook runs, so a repeated call with the same value
// from inside the hook returns at once.
void World::setLive(GameComponent& c, bool live) {
    if (c.live_ == live) return;
    c.live_ = live;
    syncRunFlags(c);
    if (live) {
        // Two flags keep a component in the queue once: switched off and on again before its first
        // frame, it is still pending and is not added a second time.
        if (!c.firstFrameDone_ && !c.firstFramePending_) {
            c.firstFramePending_ = true;
            firstFramePending_.emplace_back(&c);
        }
        Guard::run(&c, "onActivate", [&] { c.onActivate(); });
    } else {
        Guard::run(&c, "onDeactivate", [&] { c.onDeactivate(); });
    }
}

// onCreate runs once, since created_ is set before the call. The hook may destroy the component or
// switch its object off, so the reference and the activity are tested again before it goes live.
void World::componentArrived(GameComponent& c) {
    Ref<GameComponent> ref(&c);
    if (!c.created_) {
        c.created_ = true;
        Guard::run(&c, "onCreate", [&] { c.onCreate(); });
    }
    if (ref && c.enabled_ && c.object_->activeInScene_) setLive(c, true);
}

// Updates activeInScene_ and records the objects whose value changed, running no hooks. For a
// root, its own attached_ stands in for the parent's activity. Switching off a parent with two
// children, one of them already inactive, lists the parent and the other child in left.
void World::collectTransitions(SceneObject& start, std::vector<Ref<SceneObject>>& became,
                               std::vector<Ref<SceneObject>>& left) {
    const bool parentActive = start.parent_ ? start.parent_->activeInScene_ : start.attached_;
    // Flags first, for the whole subtree, so every hook sees the final activity.
    auto walk = [&](auto& self, SceneObject& o, bool parentOn) -> void {
        const bool on = parentOn && o.activeSelf_ && o.attached_ && !o.destroyed_;
        if (on != o.activeInScene_) {
            o.activeInScene_ = on;
            (on ? became : left).emplace_back(&o);
        }
        for (auto& ch : o.children_) self(self, *ch, on);
    };
    walk(walk, start, parentActive);
}

// Objects that left are handled before those that became active. The index and the Ref are checked
// on every round, because a hook may add or remove components or destroy the object itself.
void World::runTransitions(std::vector<Ref<SceneObject>>& became, std::vector<Ref<SceneObject>>& left) {
    for (auto& r : left) {
        for (size_t i = 0; r && i < r->components_.size(); ++i) {
            GameComponent* c = r->components_[i].get();
            routines_.stopAll(*c);
            if (c->live_) setLive(*c, false);
        }
    }
    for (auto& r : became) {
        // An earlier hook may have switched this object off again, in which case the rest of its
        // components are not started.
        for (size_t i = 0; r && r->activeInScene_ && i < r->components_.size(); ++i) {
            GameComponent* c = r->components_[i].get();
            // A disabled component that was never created still passes here: it gets its onCreate,
            // and componentArrived then holds back onActivate.
            if (!c->created_ || (c->enabled_ && !c->live_)) componentArrived(*c);
        }
    }
}

// A hook run from here may switch another object and come back in, so each nesting depth works on
// its own pair of lists. Sharing one pair would clear entries that the outer call is still
// walking.
void World::refreshActivity(SceneObject& start) {
    if (activityDepth_ == activityLists_.size()) activityLists_.emplace_back();
    ActivityLists& lists = activityLists_[activityDepth_];
    lists.became.clear();
    lists.left.clear();
    // Restores the depth on every way out, an exception included.
    struct Nesting {
        size_t& depth;
        explicit Nesting(size_t& d) : depth(d) { ++depth; }
        ~Nesting() { --depth; }
    } nesting(activityDepth_);
    collectTransitions(start, lists.became, lists.left);
    runTransitions(lists.became, lists.left);
}

void World::attachScene(std::vector<std::unique_ptr<SceneObject>> roots) {
    std::vector<SceneObject*> added;
    for (auto& r : roots) {
        if (!r) continue;
        r->parent_ = nullptr;
        std::vector<SceneObject*> tree;
        collectPreorder(*r, tree);
        for (SceneObject* o : tree) o->attached_ = true;
        r->touchTransform();
        added.push_back(r.get());
        roots_.push_back(std::move(r));
    }
    // All roots are attached and all their flags settled before the first hook, so an onCreate in
    // the first root can already find active objects in the last one.
    std::vector<Ref<SceneObject>> became, left;
    for (SceneObject* r : added) collectTransitions(*r, became, left);
    runTransitions(became, left);
    // Room for a later activation (and one nested in it) to list the whole scene, so that
    // switching a subtree on or off in play allocates nothing.
    const size_t n = objectCount();
    for (size_t depth = 0; depth < 2; ++depth) {
        if (activityLists_.size() <= depth) activityLists_.emplace_back();
        activityLists_[depth].became.reserve(n);
        activityLists_[depth].left.reserve(n);
    }
    // And for a destruction's walk over its subtree (one nested in another's hooks too).
    scratchObjects_.prepare(2, n);
    scratchRefs_.prepare(2, n);
}

// Stops the routines and empties the slots of a whole subtree; the objects themselves stay alive
// for the caller to retire and free.
void World::releaseTree(SceneObject& object) {
    ScratchVectors<SceneObject*>::Lease tree(scratchObjects_);
    collectPreorder(object, *tree);
    for (SceneObject* o : *tree) {
        for (auto& c : o->components_) {
            routines_.stopAll(*c);
            unregisterComponent(*c);
        }
    }
}

// Destroys a subtree in passes: every onDeactivate first, then every onDestroy, then the release,
// so an onDestroy still finds the rest of the subtree in memory.
void World::destroyNow(SceneObject& object) {
    if (object.destroyed_) return;
    ScratchVectors<SceneObject*>::Lease tree(scratchObjects_);
    collectPreorder(object, *tree);
    // Marked before any hook runs: a hook that destroys part of the same subtree returns at the
    // top, and collectTransitions can no longer make these objects active.
    for (SceneObject* o : *tree) o->destroyed_ = true;
    ScratchVectors<Ref<SceneObject>>::Lease refs(scratchRefs_);
    refs->assign(tree->begin(), tree->end());
    // onDeactivate for what was live, then onDestroy for what was created.
    for (auto& r : *refs) {
        if (!r) continue;
        const bool wasActive = r->activeInScene_;
        r->activeInScene_ = false;
        // An object that was already inactive has no live components to switch off; it still gets
        // its onDestroy in the next loop if it was created.
        if (!wasActive) continue;
        for (size_t i = 0; i < r->components_.size(); ++i) {
            GameComponent* c = r->components_[i].get();
            routines_.stopAll(*c);
            if (c->live_) setLive(*c, false);
        }
    }
    for (auto& r : *refs) {
        if (!r) continue;
        for (auto& s : systems_) s->objectDestroyed(*this, *r);
        for (size_t i = 0; i < r->components_.size(); ++i) {
            GameComponent* c = r->components_[i].get();
            if (c->created_) Guard::run(c, "onDestroy", [&] { c->onDestroy(); });
        }
    }
    releaseTree(object);
    for (SceneObject* o : *tree) {
        o->attached_ = false;
        for (auto& c : o->components_) c->retire();
        o->retire();
    }
    std::unique_ptr<SceneObject> owned = detachFromParent(object);
    // An object held by neither a parent nor the roots belongs to someone else, who keeps the
    // memory.
    if (!owned) return;
    if (inFrame_) graveyard_.push_back(std::move(owned)); // a hook of it may still be on the stack
    else owned.reset();
}

// Waits for processDestroys near the end of the frame. Queuing an object twice does no harm, since
// the second entry finds it gone or already marked destroyed.
void World::destroy(SceneObject& object) { destroyQueue_.emplace_back(&object); }

void World::destroy(SceneObject& object, float seconds) {
    // A delay that is not a finite positive number means the end of the frame. Others count in
    // scaled game time: at a time scale of 0.5, a delay of 2 seconds takes about 4 real ones.
    if (!std::isfinite(seconds) || seconds <= 0) {
        destroy(object);
        return;
    }
    timedDestroys_.push_back(TimedDestroy{GameTime::time() + double(seconds), Ref<SceneObject>(&object)});
}

void World::destroy(GameComponent& component) { componentDestroyQueue_.emplace_back(&component); }

void World::destroyNow(GameComponent& component) {
    SceneObject& o = *component.object_;
    routines_.stopAll(component);
    // Both hooks run while the component is still registered and owned by its object, so they can
    // use the object as usual.
    if (component.live_) setLive(component, false);
    if (component.created_) Guard::run(&component, "onDestroy", [&] { component.onDestroy(); });
    unregisterComponent(component);
    component.retire();
    for (auto it = o.components_.begin(); it != o.components_.end(); ++it)
        if (it->get() == &component) {
            std::unique_ptr<GameComponent> owned = std::move(*it);
            o.components_.erase(it);
            if (inFrame_) {
                // Keep it alive until the end of the frame inside a throwaway holder.
                auto holder = createDetached("(destroyed component)");
                holder->components_.push_back(std::move(owned));
                graveyard_.push_back(std::move(holder));
            }
            break;
        }
}

void World::processDestroys() {
    // The size is read again on every round, so objects queued by a hook during this loop are
    // destroyed in it too.
    for (size_t i = 0; i < destroyQueue_.size(); ++i)
        if (auto* o = destroyQueue_[i].get()) destroyNow(*o);
    destroyQueue_.clear();
    const double now = GameTime::time();
    for (size_t i = 0; i < timedDestroys_.size();) {
        if (!timedDestroys_[i].object) {
            // The last entry fills the gap and i stays put, so the moved entry is looked at next.
            // The order of the list is not kept.
            timedDestroys_[i] = timedDestroys_.back();
            timedDestroys_.pop_back();
        } else if (timedDestroys_[i].due <= now + 1e-6) {
            // Copied out before its slot is overwritten. The entry is also gone before destroyNow
            // runs, whose hooks may add to this list. The small margin in the test above absorbs
            // rounding in the summed clock: an entry due at 2.0 fires at 1.9999995.
            Ref<SceneObject> r = timedDestroys_[i].object;
            timedDestroys_[i] = timedDestroys_.back();
            timedDestroys_.pop_back();
            if (r) destroyNow(*r);
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i < componentDestroyQueue_.size(); ++i)
        if (auto* c = componentDestroyQueue_[i].get()) destroyNow(*c);
    componentDestroyQueue_.clear();
}

// Closes the gaps in place and keeps the order: A, empty, B becomes A, B, with B's worldIndex_
// going from 2 to 1. Must not run during a forLive pass, which would then skip components or read
// past the end.
void World::compact() {
    if (nullCount_ == 0) return;
    size_t w = 0;
    for (size_t r = 0; r < components_.size(); ++r)
        if (components_[r]) {
            components_[r]->worldIndex_ = uint32_t(w);
            runFlags_[w] = runFlags_[r];
            components_[w++] = components_[r];
        }
    components_.resize(w);
    runFlags_.resize(w);
    nullCount_ = 0;
}

// --- finding -----------------------------------------------------------------------------

namespace {
// Depth first, parents before children: a copy's creation asks this, so it makes no list.
SceneObject* firstTagged(SceneObject& o, std::string_view tag) {
    if (!o.activeInScene()) return nullptr; // nothing below an inactive object is active
    if (o.tag() == tag) return &o;
    for (auto& c : o.children())
        if (SceneObject* found = firstTagged(*c, tag)) return found;
    return nullptr;
}
} // namespace

// Returns the first active match in root order, going through one root's whole subtree before the
// next root.
SceneObject* World::findWithTag(std::string_view tag) const {
    for (auto& r : roots_)
        if (SceneObject* found = firstTagged(*r, tag)) return found;
    return nullptr;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out, tree;
    for (auto& r : roots_) collectPreorder(*r, tree);
    for (SceneObject* o : tree)
        if (o->activeInScene_ && o->tag_ == tag) out.push_back(o);
    return out;
}

namespace {
int countTagged(const SceneObject& o, std::string_view tag) {
    if (!o.activeInScene()) return 0; // nothing below an inactive object is active
    int n = o.tag() == tag ? 1 : 0;
    for (auto& c : o.children()) n += countTagged(*c, tag);
    return n;
}
} // namespace

int World::countWithTag(std::string_view tag) const {
    int n = 0;
    for (auto& r : roots_) n += countTagged(*r, tag);
    return n;
}

SceneObject* World::findPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    // For "/Level/Door" the leading slash is already gone, first is "Level" and rest is "Door".
    // Several roots may share a name, so a root without the rest of the path does not end the
    // search.
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (auto& r : roots_)
        if (r->name_ == first)
            if (SceneObject* o = r->find(rest)) return o;
    return nullptr;
}

// Names need not be unique: the first match in tree order wins, a parent before its children.
SceneObject* World::findByName(std::string_view name, bool includeInactive) const {
    std::vector<SceneObject*> tree;
    for (auto& r : roots_) collectPreorder(*r, tree);
    for (SceneObject* o : tree)
        if (o->name_ == name && (includeInactive || o->activeInScene_)) return o;
    return nullptr;
}

// Remembers one component per type by handle, and scans only when that one is gone, detached or
// inactive. While it stays usable it is returned even if another of the type would come earlier in
// a scan.
GameComponent* World::cachedSingle(const std::type_info& type, bool (*is)(const GameComponent&)) const {
    Single* entry = nullptr;
    for (Single& s : singles_)
        if (*s.type == type) {
            entry = &s;
            break;
        }
    if (entry)
        if (auto* c = static_cast<GameComponent*>(HandleTable::resolve(entry->component)))
            if (c->object_->attached_ && c->object_->activeInScene_) return c;
    GameComponent* found = nullptr;
    for (auto* c : components_)
        if (c && c->object_->attached_ && c->object_->activeInScene_ && is(*c)) {
            found = c;
            break;
        }
    // A failed search stores an empty handle, so asking for an absent type scans again each time
    // and finds one as soon as it exists.
    if (!entry) entry = &singles_.emplace_back(Single{&type, Handle{}});
    entry->component = found ? found->handle() : Handle{};
    return found;
}

// Returns null for a class name the registry does not know. Order here is that of registration,
// not of the tree.
GameComponent* World::findFirstByClass(std::string_view className, bool includeInactive) const {
    const ClassInfo* info = ComponentRegistry::get().find(className);
    if (!info) return nullptr;
    for (auto* c : components_)
        if (c && c->object_->attached_ && (includeInactive || c->object_->activeInScene_) && info->isInstance(*c)) return c;
    return nullptr;
}

// Roots that are kept across scenes come last; within each group the order stays that of roots_.
std::vector<SceneObject*> World::roots() const {
    std::vector<SceneObject*> out;
    for (auto& r : roots_)
        if (!r->kept_) out.push_back(r.get());
    for (auto& r : roots_)
        if (r->kept_) out.push_back(r.get());
    return out;
}

// Emptied slots stay in the list until compact, so they are taken off: 10 slots with 3 of them
// empty make 7.
size_t World::componentCount() const { return components_.size() - nullCount_; }

ResourceCounts World::resourceCounts() const {
    ResourceCounts out;
    out.emplace_back("objects", objectCount());
    out.emplace_back("components", componentCount());
    out.emplace_back("delayed calls", delayed_.size());
    out.emplace_back("routines", routines_.count());
    for (const auto& s : systems_) s->countResources(out);
    return out;
}

// Walks what hangs from the roots, inactive objects included. Detached trees and objects parked in
// graveyard_ are not counted.
size_t World::objectCount() const {
    ScratchVectors<SceneObject*>::Lease tree(scratchObjects_);
    for (auto& r : roots_) collectPreorder(*r, *tree);
    return tree->size();
}

// --- the frame ---------------------------------------------------------------------------

void World::addSystem(std::unique_ptr<EngineSystem> system) {
    systems_.push_back(std::move(system));
    // A stable sort lets systems of equal order run in the sequence they were added.
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

template <class F>
void World::forLive(uint8_t hook, F&& f) {
    // Components made during the pass are appended and join in the next frame; ones destroyed
    // or deactivated during it have their flags cleared at once.
    // Eight flags at a time: a scene of many components that take no part in this hook
    // (a settled pile of crates) costs a load per eight.
    const size_t n = components_.size();
    // Repeats the hook's bit in each of the eight bytes: 0x04 becomes 0x0404040404040404. One AND
    // then tells whether any of eight components wants the hook.
    const uint64_t spread = 0x0101010101010101ull * hook;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t eight;
        // Copies the bytes because the flags are not aligned for a 64-bit read. The address is
        // fetched anew for each group, since a hook that adds a component may move the array.
        std::memcpy(&eight, runFlags_.data() + i, sizeof eight);
        if (!(eight & spread)) continue;
        // Each byte is read again just before the call, because an earlier hook in the group may
        // have cleared it. An emptied slot has flags of 0, so the null pointer is not followed.
        for (size_t k = i; k < i + 8; ++k)
            if (runFlags_[k] & hook) f(*components_[k]);
    }
    // Handles what is left after the groups: of 19 components, 16 go in two groups and the last 3
    // one by one.
    for (; i < n; ++i)
        if (runFlags_[i] & hook) f(*components_[i]);
}

void World::runImmediateGui() {
    forLive(kHookImmediateGui, [](GameComponent& c) { Guard::run(&c, "onImmediateGui", [&] { c.onImmediateGui(); }); });
}

// The roots to remove are gathered first, because destroyNow takes them out of roots_. Refs are
// needed as well, since one root's hooks may destroy another. Systems hear of the change after the
// name and index are set.
void World::beginScene(std::string name, int index) {
    std::vector<SceneObject*> doomed;
    for (auto& r : roots_)
        if (!r->kept_) doomed.push_back(r.get());
    std::vector<Ref<SceneObject>> refs(doomed.begin(), doomed.end());
    for (auto& r : refs)
        if (r) destroyNow(*r);
    delayed_.dropDead();
    sceneName_ = std::move(name);
    sceneIndex_ = index;
    ++sceneLoads_;
    for (auto& s : systems_) s->sceneChanged(*this);
}

void World::tick(float realDelta) {
    g_current = this;
    RoutineScheduler::setCurrent(&routines_);
    inFrame_ = true;
    // A value that is not finite, or is negative, counts as no time passed, and a long stall is
    // cut to kMaxFrameDelta.
    float unscaled = std::isfinite(realDelta) ? std::clamp(realDelta, 0.0f, GameTime::kMaxFrameDelta) : 0.0f;
    const float dt = unscaled * GameTime::scale_;
    ++frame_;
    GameTime::frameCount_ = frame_;
    GameTime::unscaledFrameTime_ = unscaled;
    GameTime::frameTime_ = dt;
    GameTime::time_ += double(dt);
    GameTime::realTime_ += double(unscaled);
    // Set before any hook of this frame, so the scheduler already holds the new time when a hook
    // uses it.
    routines_.setClock(GameTime::time_, GameTime::realTime_, frame_);

    // 1. fixed steps
    accumulator_ += double(dt);
    const double step = double(GameTime::kFixedStep);
    int steps = 0;
    // Whole steps are run and the remainder is carried over: 2.5 steps owed, if the limit allows,
    // run two and leave half a step. The tiny margin keeps rounding from putting off a step that
    // is due.
    while (accumulator_ + 1e-9 >= step && steps < kMaxStepsPerFrame) {
        forLive(kHookPhysicsStep, [](GameComponent& c) { Guard::run(&c, "onPhysicsStep", [&] { c.onPhysicsStep(); }); });
        for (auto& s : systems_) s->fixedStep(*this, GameTime::kFixedStep);
        accumulator_ -= step;
        ++steps;
    }
    // A remainder of up to one step is kept. If the limit left, say, 3.4 steps owed, all of it
    // goes, so a slow frame does not burden the next ones.
    if (accumulator_ > step) accumulator_ = 0; // owed more than we may run: drop the rest

    // 2. first frames
    firstFrameRunning_.swap(firstFramePending_);
    // The pending list was swapped away, so components that go live during these hooks wait in the
    // other list for the next frame.
    for (size_t i = 0; i < firstFrameRunning_.size(); ++i) {
        GameComponent* c = firstFrameRunning_[i].get();
        if (!c || c->firstFrameDone_) continue;
        if (!c->live_) {
            // Its firstFramePending_ stays set, which keeps setLive from queuing it a second time.
            firstFramePending_.push_back(firstFrameRunning_[i]); // waits until it is live again
            continue;
        }
        c->firstFramePending_ = false;
        c->firstFrameDone_ = true;
        // From here its run flags are on, so a component that stays live gets onFrame in this same
        // frame, right after onFirstFrame.
        syncRunFlags(*c);
        Guard::run(c, "onFirstFrame", [&] { c->onFirstFrame(); });
    }
    firstFrameRunning_.clear();

    // 3. frame
    forLive(kHookFrame, [](GameComponent& c) { Guard::run(&c, "onFrame", [&] { c.onFrame(); }); });

    // 4. delayed calls, routines
    delayed_.run(GameTime::time_, frame_);
    routines_.resume(GameTime::time_, GameTime::realTime_, frame_);
    // Systems come after the components, delayed calls and routines, so they work with what those
    // changed in this frame.
    for (auto& s : systems_) s->frame(*this, dt);

    // 5. late frame
    forLive(kHookLateFrame, [](GameComponent& c) { Guard::run(&c, "onLateFrame", [&] { c.onLateFrame(); }); });
    for (auto& s : systems_) s->lateFrame(*this);

    // 6. end of frame
    processDestroys();
    if (pendingSwitch_) {
        // Moved out and cleared before the call, so a switch requested during the switch survives
        // until the next frame. Running it here, after all hook passes, keeps a scene from being
        // replaced halfway through one.
        auto sw = std::move(pendingSwitch_);
        pendingSwitch_ = nullptr;
        sw();
    }
    if (endOfFrameHook_) endOfFrameHook_();
    for (auto& s : systems_) s->endOfFrame(*this);
    inFrame_ = false;
    // The frame's passes are over, so the parked objects can be freed and, in compact, the slots
    // moved.
    graveyard_.clear();
    compact();

    // 7. render and the immediate-mode GUI
    bool guiHosted = false;
    // Every system renders, even after one has said it hosts the GUI. The world runs the GUI pass
    // itself only if none does. Objects that a GUI hook queues with destroy wait for the next
    // tick.
    for (auto& s : systems_) {
        s->render(*this);
        guiHosted = guiHosted || s->hostsImmediateGui();
    }
    if (!guiHosted) runImmediateGui();
}

} // namespace engine
