#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <string_view>
#include <vector>

#include "engine/core/Describe.h"
#include "engine/core/Object.h"
#include "engine/core/OpArg.h"
#include "engine/core/OpKey.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

namespace engine {

class World;
class Collider;   // engine/physics
struct Contact;   // engine/physics
struct ClassInfo;
struct OpInfo;

/// Base of every component. The engine calls the hooks below; the order of the frame is
/// written down in World.h. A component is "live" when it is enabled and its object is
/// active in the scene; only live components take part in the frame.
class GameComponent : public Object {
public:
    static constexpr uint8_t kAllHooks = 0xFF;
    GameComponent() = default;
    ~GameComponent() override = default;

    // --- hooks --------------------------------------------------------------------------
    /// Once, the first time the object is active in the scene (even if the component is
    /// disabled then).
    virtual void onCreate() {}
    /// Each time the component becomes live (after onCreate the first time).
    virtual void onActivate() {}
    /// Each time it stops being live, and before destruction if live.
    virtual void onDeactivate() {}
    /// Once, before the first onFrame it takes part in.
    virtual void onFirstFrame() {}
    virtual void onFrame() {}
    virtual void onLateFrame() {}
    /// Every fixed physics step (0.02 s of game time), before the world steps.
    virtual void onPhysicsStep() {}
    /// Another collider entered / stays in (once per step) / left this object's trigger.
    virtual void onZoneEntered(Collider& other) {}
    virtual void onZoneStay(Collider& other) {}
    virtual void onZoneLeft(Collider& other) {}
    /// A physical collision began / ended.
    virtual void onContact(const Contact& contact) {}
    virtual void onContactEnd(const Contact& contact) {}
    virtual void onImmediateGui() {}
    /// Once, when the component or its object is destroyed (only if onCreate ran).
    virtual void onDestroy() {}

    // --- the object -----------------------------------------------------------------------
    SceneObject& object() const { return *object_; }
    /// The same node seen as a transform; the transform and the object are one.
    SceneObject& transform() const { return *object_; }
    World& world() const;
    const ClassInfo* classInfo() const { return info_; }
    /// Registered class name, or "?" for an unregistered class.
    std::string_view className() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool live() const { return live_; }

    template <class T>
    Ref<T> getComponent() const { return object_->getComponent<T>(); }
    /// A component this object must carry; its absence ends the calling step like a missing
    /// reference ("/Path has no UiText").
    template <class T>
    T& requireComponent() const {
        if (T* t = object_->component<T>()) return *t;
        missingComponent(typeid(T));
    }
    /// The scene's single live component of class T (the first in creation order when there
    /// are more), found once and kept until it is destroyed or leaves the scene: cheap to
    /// ask every frame. A scene without one ends the calling step like a missing reference.
    template <class T>
    T& sceneSingle() const {
        return static_cast<T&>(
            singleOf(typeid(T), [](const GameComponent& c) { return dynamic_cast<const T*>(&c) != nullptr; }));
    }

    // --- delayed calls --------------------------------------------------------------------
    /// Runs this component's operation `op` (by its registered name) after `seconds` of game
    /// time. Still runs if the object was deactivated meanwhile; dropped on destruction.
    void invoke(std::string_view op, float seconds);
    void cancelInvoke(std::string_view op);
    void cancelInvoke();
    bool isInvoking(std::string_view op) const;
    /// The same with the operation named by its member function, `invoke(&T::Hit, 0.5f)`:
    /// resolved against the class's description when scheduled, so a pointer the class did
    /// not describe is one log line and schedules nothing.
    template <class C, class R>
    void invoke(R (C::*op)(), float seconds) { schedule(describedOp(OpKey::of(op), "invoke"), seconds); }
    template <class C, class R>
    void cancelInvoke(R (C::*op)()) { cancelOp(describedOp(OpKey::of(op), "cancelInvoke")); }
    template <class C, class R>
    bool isInvoking(R (C::*op)()) const { return pendingOp(describedOp(OpKey::of(op), "isInvoking")); }

    // --- routines ----------------------------------------------------------------------
    /// Runs the routine up to its first suspension before returning. Stops when the object
    /// is deactivated or destroyed.
    RoutineId startRoutine(Routine routine);
    /// Starts a registered operation that returns a Routine, by name.
    RoutineId startRoutine(std::string_view op);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

private:
    friend class SceneObject;
    friend class World;
    const OpInfo* describedOp(const OpKey& key, const char* caller) const;
    void schedule(const OpInfo* op, float seconds);
    void cancelOp(const OpInfo* op);
    bool pendingOp(const OpInfo* op) const;
    [[noreturn]] void missingComponent(const std::type_info& type) const;
    GameComponent& singleOf(const std::type_info& type, bool (*is)(const GameComponent&)) const;
    SceneObject* object_ = nullptr;
    const ClassInfo* info_ = nullptr;
    uint32_t worldIndex_ = 0;     ///< slot in the world's creation-ordered list
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;
    bool firstFrameDone_ = false;
    bool firstFramePending_ = false;
    uint8_t hooks_ = kAllHooks;   ///< the per-frame hooks its class overrides (HookBits)
};

/// Per-frame hooks a class overrides. The frame passes skip components whose class keeps the
/// empty default, so a scene of many small components pays only for the hooks it uses.
enum HookBits : uint8_t {
    kHookPhysicsStep = 1,
    kHookFrame = 2,
    kHookLateFrame = 4,
    kHookImmediateGui = 8,
};

/// `&T::hook` names GameComponent's own member (type `void (GameComponent::*)()`) unless T or a
/// base between overrides it. A hook that cannot be named from here (private) is kept.
template <class T>
constexpr uint8_t hookMaskOf() {
    using Hook = void (GameComponent::*)();
    uint8_t m = 0;
    if constexpr (!requires { &T::onPhysicsStep; }) m |= kHookPhysicsStep;
    else if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), Hook>) m |= kHookPhysicsStep;
    if constexpr (!requires { &T::onFrame; }) m |= kHookFrame;
    else if constexpr (!std::is_same_v<decltype(&T::onFrame), Hook>) m |= kHookFrame;
    if constexpr (!requires { &T::onLateFrame; }) m |= kHookLateFrame;
    else if constexpr (!std::is_same_v<decltype(&T::onLateFrame), Hook>) m |= kHookLateFrame;
    if constexpr (!requires { &T::onImmediateGui; }) m |= kHookImmediateGui;
    else if constexpr (!std::is_same_v<decltype(&T::onImmediateGui), Hook>) m |= kHookImmediateGui;
    return m;
}

} // namespace engine
