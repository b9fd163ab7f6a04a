#pragma once
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class GameComponent;
class SceneObject;

/// What a launcher's hit reaches in game code: anything that takes damage. The game's
/// hit-point component implements it; the launcher kit knows nothing else of the game.
///
/// A damageable is hit as a sphere of `hitRadius()` metres standing on its object's origin
/// (centre at origin + radius up), so bullets and rockets reach it without a collider of
/// its own. While live it is enlisted (`enlist` / `withdraw` from its activation hooks), so
/// lock-on and explosions find their targets without searching the scene.
class Damageable {
public:
    virtual ~Damageable() = default;

    /// `killer` is the object that fired, or nullptr.
    virtual void takeHit(int damage, SceneObject* killer) = 0;
    /// Radius of the sphere a hit must reach (m).
    virtual float hitRadius() const = 0;
    /// The object it stands for.
    virtual SceneObject& damageableObject() const = 0;

    /// Centre of the hit sphere, in world space.
    Vec3 hitCentre() const;

    /// How every weapon of the kit deals a hit: counts it, remembers who fired, then
    /// takeHit(). AI that reacts to being shot (breaking off) watches hitsTaken().
    void hit(int damage, SceneObject* killer);
    /// Hits dealt through hit() since this damageable was made.
    int hitsTaken() const { return hitsTaken_; }
    /// Who fired the last hit (empty when it had no killer or is gone).
    SceneObject* lastAttacker() const { return lastAttacker_.get(); }
    /// Who fired the last hit that had a shooter (a crash after it leaves it in place), or
    /// nullptr when no hit had one or it is gone: whom a death without a killer is owed to.
    SceneObject* lastShooter() const { return lastShooter_.get(); }

    /// Called when it becomes live / stops being live. `component` must be the component
    /// that implements it: it tells a stale entry (a world torn down without hooks) apart.
    void enlist(GameComponent& component);
    void withdraw();

    struct Entry {
        Damageable* target = nullptr;
        Ref<GameComponent> component;
        /// The target when its component still exists, else nullptr.
        Damageable* get() const;
    };
    /// Every live damageable, in no particular order. Hits may change the list (a death
    /// withdraws): copy what you need before applying damage.
    static const std::vector<Entry>& all();
    /// The damageable on this object or on its nearest ancestor that has one. Each component
    /// class is looked at once (whether it is a damageable, and where): no cast per call.
    static Damageable* on(SceneObject& object);
    /// The list's entry of this enlisted damageable (an empty one when it is not enlisted).
    static Entry entryOf(const Damageable& d);

    /// The live damageables whose hit spheres may reach within `radius` of `centre`, each
    /// once, in no particular order; the caller tests the exact distance. Found through a
    /// grid of the ground plane laid again each frame (and after an enlist or a withdraw),
    /// so a query costs what is near, not every damageable. The view holds until the next
    /// query.
    static std::span<const Entry> near(const Vec3& centre, float radius);
    /// Where near() found each entry's hit centre when the grid was laid (this frame), in the
    /// same order: for rough tests that need no exact place.
    static std::span<const Vec3> nearCentres();
    /// The same for the segment from `from` along the unit direction `dir` for `length`
    /// metres: every damageable whose hit sphere it may cross.
    static std::span<const Entry> along(const Vec3& from, const Vec3& dir, float length);
    /// Forgets every entry (tests and scene teardown).
    static void clearAll();

private:
    int index_ = -1;
    int hitsTaken_ = 0;
    Ref<SceneObject> lastAttacker_;
    Ref<SceneObject> lastShooter_;
};

} // namespace engine
