#pragma once
#include "engine/core/GameComponent.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/kits/launcher/Damageable.h"

namespace engine {

class MissileLauncher;

/// A rocket: a rigid body flying at constant speed that turns toward its locked target at a
/// limited rate, and bursts on the first contact, on passing within reach of a damageable,
/// below the ground height, or when its fuel runs out. A pooled object of the launcher kit.
class LauncherRocket : public GameComponent {
public:
    /// Fires it from `at` along `direction` for `from`, homing on `target` when set.
    void launch(MissileLauncher& from, const Vec3& at, const Vec3& direction, SceneObject* target);

    void onPhysicsStep() override;
    void onFrame() override;
    void onContact(const Contact& contact) override;

    SceneObject* target() const { return target_.get(); }

private:
    /// Metres beyond a damageable's hit sphere at which the proximity fuse bursts it.
    static constexpr float kFuseReach = 0.3f;
    void burst(const Vec3& at, Damageable* direct);
    bool isOwn(const SceneObject& o) const;

    Ref<MissileLauncher> launcher_;
    Ref<SceneObject> owner_;
    Ref<SceneObject> target_;
    Damageable::Entry targetHit_; ///< the target's damageable, found at launch
    Vec3 direction_{0, 0, 1};
    float speed_ = 40;
    float turnRate_ = 180;
    float left_ = 0;
    float groundHeight_ = -1e9f;
    int damage_ = 0;
    int blastDamage_ = 0;
    float blastRadius_ = 0;
};

} // namespace engine
