#pragma once
#include "engine/core/CheckedArray.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "menus/services/LevelReport.h"

/// What combat and the forms ask of the level they are played in, beyond what a death
/// reports (coins and the failure, LevelReport): the shared coin burst, the form under
/// control, the roster of forms the sentries watch, and a vehicle swapped by a switch zone. The level manager implements it, so combat never names the
/// level's classes.
class LevelLink : public LevelReport {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;

    /// The coin burst shown for rewards when a damageable has none of its own.
    virtual ObjectRef rewardBurst() const = 0;
    /// One of the level's coin bursts, moved to `where` (world, m) to be restarted there:
    /// the least recently handed out, so kills close together each show their own.
    virtual ObjectRef rewardBurstAt(const engine::Vec3& where) = 0;
    /// The form under control.
    virtual ObjectRef controlledForm() const = 0;
    /// Every player form by roster slot (0 robot ... 6 auto-rickshaw).
    virtual const engine::CheckedArray<ObjectRef>& formRoster() const = 0;
    /// A switch zone swapped the vehicle driven, `from`, for `to` (both already swapped):
    /// a level whose roster holds `to` puts that form's panel and camera on and takes it as
    /// the form under control, so that a later transformation starts from where it is.
    virtual void formSwitched(engine::SceneObject& from, engine::SceneObject& to) {}

    /// The level being played, or nullptr.
    static LevelLink* current();
    /// The link carried by one of this object's components, or nullptr.
    static LevelLink* on(const engine::SceneObject& object);

protected:
    ~LevelLink() = default;
};
