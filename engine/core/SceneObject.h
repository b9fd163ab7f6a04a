#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class GameComponent;
class World;
template <class T>
constexpr uint8_t hookMaskOf(); // GameComponent.h

/// A node of the scene graph: name, tag, layer, active flag, transform and components.
/// It is active in the scene only if it and all its parents are active and it is attached
/// to the world (objects being built by the loader are not yet attached).
///
/// The transform keeps local position, rotation and scale relative to the parent; world
/// values are derived on demand by walking the parents.
class SceneObject : public Object {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    // --- identity -------------------------------------------------------------------
    const std::string& name() const { return name_; }
    void setName(std::string name) {
        name_ = std::move(name);
        ownHash_ = 0;
    }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) {
        tag_ = std::move(tag);
        ownHash_ = 0;
    }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }   ///< 0..31
    void setLayer(int layer);
    World& world() const { return *world_; }
    /// "/Root/Child/Grandchild"
    std::string path() const;

    // --- activity ---------------------------------------------------------------------
    bool activeSelf() const { return activeSelf_; }
    bool activeInScene() const { return activeInScene_; }
    void setActive(bool active);
    /// Kept when the next scene loads (moved to the surviving set). Roots only; a child's
    /// request applies to its root.
    void keepAcrossLoads();
    bool keptAcrossLoads() const;
    bool destroyed() const { return destroyed_; }

    // --- hierarchy --------------------------------------------------------------------
    SceneObject* parent() const { return parent_; }
    SceneObject& root();
    int childCount() const { return int(children_.size()); }
    /// Room for `count` children, so that parenting that many later does not allocate
    /// (an effect from a pool put onto its target in a steady frame).
    void reserveChildren(int count) { children_.reserve(size_t(count > 0 ? count : 0)); }
    SceneObject& child(int index) const; ///< throws MissingReference when out of range
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    /// Finds a descendant by a slash-separated path of names ("Arm/Hand"); nullptr if none.
    SceneObject* find(std::string_view path) const;
    /// Reparents; keepWorldPose keeps the world position, rotation and scale (as far as a
    /// non-uniform parent scale allows). nullptr makes it a root of its world.
    void setParent(SceneObject* parent, bool keepWorldPose = true);
    bool isDescendantOf(const SceneObject& other) const;
    int siblingIndex() const;

    // --- transform: local -------------------------------------------------------------
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return math::toEuler(localRotation_); }
    void setLocalEulerAngles(const Vec3& deg) { setLocalRotation(math::fromEuler(deg)); }

    // --- transform: world -------------------------------------------------------------
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return math::toEuler(rotation()); }
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setEulerAngles(const Vec3& deg) { setRotation(math::fromEuler(deg)); }
    void setPositionAndRotation(const Vec3& p, const Quat& q);
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    /// Rotation only (no scale): local direction -> world direction.
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }
    void translate(const Vec3& delta, bool inWorldSpace = false);
    void rotate(const Vec3& eulerDeg, bool inWorldSpace = false);
    /// Turns the forward axis toward a world point, with `up` as the up hint.
    void lookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0, 1, 0));
    void lookAt(const SceneObject& target, const Vec3& up = Vec3(0, 1, 0)) { lookAt(target.position(), up); }

    /// Bumped on every transform write to this object or an ancestor; systems compare it
    /// with the value they last synced to see game-code writes.
    uint32_t transformVersion() const { return transformVersion_; }
    /// From now on, a write to this object's transform or layer (or to an ancestor's
    /// transform) lists it in its world's transformWrites() until the list is cleared.
    void watchTransform() { watched_ = true; }
    bool transformWatched() const { return watched_; }

    // --- components -------------------------------------------------------------------
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        setHooks(ref, hookMaskOf<T>());
        attachComponent(std::move(c), classInfoFor<T>());
        return ref;
    }
    /// Adds a component by its registered class name; nullptr (and a log line) when unknown.
    GameComponent* addComponent(std::string_view className);

    template <class T>
    T* component() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    Ref<T> getComponent() const { return Ref<T>(component<T>()); }
    template <class T>
    std::vector<T*> components() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// This object first, then descendants depth-first. includeInactive=false skips
    /// objects that are not active in the scene.
    template <class T>
    T* componentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInScene_)
            if (auto* t = component<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->componentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void componentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (includeInactive || activeInScene_)
            for (auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->componentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* componentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->component<T>()) return t;
        return nullptr;
    }
    GameComponent* componentByClass(std::string_view className) const;
    const std::vector<std::unique_ptr<GameComponent>>& allComponents() const { return components_; }

private:
    friend class World;
    friend class GameComponent;
    friend class StateHash;
    friend class TransformWrites;
    void noteWrite();
    void attachComponent(std::unique_ptr<GameComponent> c, const struct ClassInfo* info);
    template <class T>
    static const ClassInfo* classInfoFor();
    static const ClassInfo* classInfoForType(const std::type_info& type);
    static void setHooks(GameComponent& c, uint8_t hooks);
    void touchTransform();
    void setParentRaw(SceneObject* parent);

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInScene_ = false;
    bool attached_ = false;   ///< part of the world's object tree (not a loader staging copy)
    bool destroyed_ = false;  ///< destruction requested or under way
    bool kept_ = false;       ///< survives scene loads (roots only)
    uint32_t transformVersion_ = 1;
    bool watched_ = false;      ///< see watchTransform()
    bool writeListed_ = false;  ///< in the world's TransformWrites now
    /// The state hash of this object's own data (name, tag, layer, active flag, local
    /// transform), kept by StateHash; 0 once any of them is set.
    mutable uint64_t ownHash_ = 0;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<GameComponent>> components_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
};

template <class T>
const ClassInfo* SceneObject::classInfoFor() {
    return classInfoForType(typeid(T));
}

} // namespace engine
