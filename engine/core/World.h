#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/DelayedCallQueue.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/GameComponent.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/ScratchVectors.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TransformWrites.h"

namespace engine {

class TemplateAsset;

/// The running game: the objects of the active scene and the objects kept across loads,
/// the frame, time, delayed calls, routines and the engine systems.
///
/// One frame (tick), in this order:
///   1. fixed physics steps owed by the accumulated scaled time (0.02 s each, at most
///      kMaxStepsPerFrame; the rest is dropped so that a slow frame cannot spiral): each
///      runs every onPhysicsStep, then the systems' fixedStep (physics steps the world and
///      delivers zone and contact events);
///   2. pending onFirstFrame calls;  3. onFrame;
///   4. due delayed calls, then routine resumes; then the systems' frame;
///   5. onLateFrame, then the systems' lateFrame;
///   6. end of frame: deferred and timed destroys, the scene switch, the store flush,
///      the systems' endOfFrame;
///   7. the systems' render and the onImmediateGui pass.
/// Within a phase components run in creation order (the order their objects were loaded
/// or made). A component takes part in phases 1, 3 and 5 only after its onFirstFrame.
/// Components made during a frame join in the next frame's phase 2.
class World {
public:
    static constexpr int kMaxStepsPerFrame = 5;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world running now (the most recently constructed one that is still alive).
    static World* current();

    // --- objects ------------------------------------------------------------------------
    /// A new active object at the root, or under `parent`.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    /// An object that is not in the scene yet (no hooks run); attach() puts it in.
    std::unique_ptr<SceneObject> createDetached(std::string name);
    /// Puts a detached object (and its subtree) into the scene, under `parent` or at the
    /// root, and runs the hooks of everything that is now active.
    SceneObject& attach(std::unique_ptr<SceneObject> object, SceneObject* parent = nullptr);
    /// Puts a whole scene's roots in at once: every object's activity is settled first,
    /// then the hooks run in order, so an onCreate can find any object of the scene.
    void attachScene(std::vector<std::unique_ptr<SceneObject>> roots);

    /// Copies an object and its subtree (editor fields of every registered component;
    /// references inside the subtree point at the copies). The copy keeps the original's
    /// own active flag, so a copy of an inactive template creates when it is activated.
    SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject& instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                             SceneObject* parent = nullptr);
    /// Builds a template file's objects.
    SceneObject& instantiate(const TemplateAsset& tmpl, SceneObject* parent = nullptr);
    SceneObject& instantiate(const TemplateAsset& tmpl, const Vec3& position, const Quat& rotation,
                             SceneObject* parent = nullptr);

    /// Destroyed at the end of this frame.
    void destroy(SceneObject& object);
    /// Destroyed at the end of the frame in which `seconds` of game time have passed.
    void destroy(SceneObject& object, float seconds);
    /// Destroyed at once (onDeactivate, onDestroy, handles emptied).
    void destroyNow(SceneObject& object);
    /// Components alone: removed at the end of the frame / at once.
    void destroy(GameComponent& component);
    void destroyNow(GameComponent& component);

    // --- finding (active objects only unless includeInactive) --------------------------
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    /// How many active objects carry `tag`: the same objects as findAllWithTag, counted
    /// without making a list, so that it can be asked every frame.
    int countWithTag(std::string_view tag) const;
    /// "/Root/Child" over the active scene and the kept objects; includes inactive ones.
    SceneObject* findPath(std::string_view path) const;
    SceneObject* findByName(std::string_view name, bool includeInactive = false) const;
    template <class T>
    T* findFirst(bool includeInactive = false) const {
        for (auto* c : components_)
            if (c && c->object_->attached_ && (includeInactive || c->object_->activeInScene_))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    /// Calls fn(T&) for each component that findAll would list, in the same order, without
    /// making the list (for lookups made in play).
    template <class T, class F>
    void forEach(F&& fn, bool includeInactive = false) const {
        for (size_t i = 0; i < components_.size(); ++i)
            if (auto* c = components_[i]; c && c->object_->attached_ && (includeInactive || c->object_->activeInScene_))
                if (auto* t = dynamic_cast<T*>(c)) fn(*t);
    }
    template <class T>
    std::vector<T*> findAll(bool includeInactive = false) const {
        std::vector<T*> out;
        findAll(out, includeInactive);
        return out;
    }
    /// The same into a list the caller keeps: no allocation once it has grown to the count
    /// (for code that asks every frame).
    template <class T>
    void findAll(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        for (auto* c : components_)
            if (c && c->object_->attached_ && (includeInactive || c->object_->activeInScene_))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    /// The first active component of class T, remembered per class: while the one found is
    /// alive and in the scene, asking again costs no scan (a scene's single manager, asked
    /// for every frame).
    template <class T>
    T* single() const {
        GameComponent* c = cachedSingle(typeid(T), [](const GameComponent& g) { return dynamic_cast<const T*>(&g) != nullptr; });
        return c ? static_cast<T*>(c) : nullptr;
    }
    GameComponent* cachedSingle(const std::type_info& type, bool (*is)(const GameComponent&)) const;
    /// First component of a registered class name (the console's `*` path).
    GameComponent* findFirstByClass(std::string_view className, bool includeInactive = false) const;
    /// Roots of the active scene, then the kept objects.
    std::vector<SceneObject*> roots() const;

    // --- the frame --------------------------------------------------------------------
    /// One frame with this much real time (s) passed since the last one.
    void tick(float realDelta);
    uint64_t frame() const { return frame_; }

    void addSystem(std::unique_ptr<EngineSystem> system);
    template <class T>
    T* system() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<EngineSystem>>& systems() const { return systems_; }
    /// The watched objects written since their reader last looked (see TransformWrites).
    TransformWrites& transformWrites() { return transformWrites_; }
    /// Runs onImmediateGui on every live component (for the GUI system, inside its frame).
    void runImmediateGui();

    // --- scenes -------------------------------------------------------------------------
    const std::string& sceneName() const { return sceneName_; }
    int sceneIndex() const { return sceneIndex_; }
    /// How many scenes have begun in this world (a reload of the same scene counts too).
    int sceneLoads() const { return sceneLoads_; }
    /// Runs at the end of this frame (phase 6): the scene loader's switch.
    void requestSceneSwitch(std::function<void()> sw) { pendingSwitch_ = std::move(sw); }
    /// Destroys every object that is not kept across loads; names the new scene.
    void beginScene(std::string name, int index);
    /// Runs at the end of each frame after the switch (the store's flush).
    void setEndOfFrameHook(std::function<void()> hook) { endOfFrameHook_ = std::move(hook); }

    RoutineScheduler& routines() { return routines_; }
    DelayedCallQueue& delayedCalls() { return delayed_; }
    size_t componentCount() const;
    size_t objectCount() const;
    /// Objects, components, pending delayed calls and routines, then what every system
    /// holds (EngineSystem::countResources), in that order.
    ResourceCounts resourceCounts() const;

private:
    friend class SceneObject;
    friend class GameComponent;
    void registerComponent(GameComponent& c);
    void componentArrived(GameComponent& c);
    void setParentOf(SceneObject& child, SceneObject* parent);
    void releaseTree(SceneObject& object);
    void unregisterComponent(GameComponent& c);
    void refreshActivity(SceneObject& root);
    void collectTransitions(SceneObject& root, std::vector<Ref<SceneObject>>& became, std::vector<Ref<SceneObject>>& left);
    void runTransitions(std::vector<Ref<SceneObject>>& became, std::vector<Ref<SceneObject>>& left);
    void setLive(GameComponent& c, bool live);
    void destroyTree(SceneObject& object);
    void processDestroys();
    void compact();
    std::unique_ptr<SceneObject> detachFromParent(SceneObject& object);
    std::unique_ptr<SceneObject> copyTree(const SceneObject& original);
    SceneObject& attachPlaced(std::unique_ptr<SceneObject> obj, const Vec3& position, const Quat& rotation, SceneObject* parent);
    std::unique_ptr<SceneObject> cloneTree(const SceneObject& original, std::vector<std::pair<Object*, Object*>>& map);
    template <class F>
    void forLive(uint8_t hook, F&& f);
    void syncRunFlags(const GameComponent& c);

    // Lent to the subtree walks, so activating and destroying objects do not allocate.
    mutable ScratchVectors<SceneObject*> scratchObjects_;
    ScratchVectors<Ref<SceneObject>> scratchRefs_;
    TransformWrites transformWrites_; ///< before the objects: they leave it as they go
    std::vector<std::unique_ptr<SceneObject>> roots_;  ///< scene roots and kept roots
    std::vector<std::unique_ptr<SceneObject>> graveyard_; ///< destroyed, freed at the end of the frame
    std::vector<GameComponent*> components_;           ///< creation order; null = gone
    /// Beside each entry of components_: the hooks it takes part in now (its class's hooks
    /// while it is live and past its first frame, else 0). The frame passes read this dense
    /// list, so components that skip a hook are not even touched.
    std::vector<uint8_t> runFlags_;
    size_t nullCount_ = 0;
    std::vector<Ref<GameComponent>> firstFramePending_;
    std::vector<Ref<GameComponent>> firstFrameRunning_;
    std::vector<Ref<SceneObject>> destroyQueue_;
    struct TimedDestroy {
        double due;
        Ref<SceneObject> object;
    };
    std::vector<TimedDestroy> timedDestroys_;
    /// The lists of objects that turn on and off in one activity change, one pair per nesting
    /// level (a hook may switch objects itself), kept between changes so that switching an
    /// object on or off allocates nothing once the lists have grown. A deque: deeper levels
    /// never move the lists of the levels above.
    struct ActivityLists {
        std::vector<Ref<SceneObject>> became, left;
    };
    std::deque<ActivityLists> activityLists_;
    size_t activityDepth_ = 0;
    std::vector<Ref<GameComponent>> componentDestroyQueue_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    struct Single {
        const std::type_info* type;
        Handle component;
    };
    mutable std::vector<Single> singles_; ///< single()'s last answer per class
    DelayedCallQueue delayed_;
    RoutineScheduler routines_;
    std::function<void()> pendingSwitch_;
    std::function<void()> endOfFrameHook_;
    std::string sceneName_;
    int sceneIndex_ = -1;
    int sceneLoads_ = 0;
    uint64_t frame_ = 0;
    double accumulator_ = 0;
    World* previous_ = nullptr;
    bool inFrame_ = false;
};

/// A template file's objects, ready to be built (engine/content implements it).
class TemplateAsset {
public:
    virtual ~TemplateAsset() = default;
    /// Builds the template's objects detached; the world attaches them.
    virtual std::unique_ptr<SceneObject> build(World& world) const = 0;
};

} // namespace engine
