#pragma once
#include "engine/core/GameComponent.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

/// A blast: damage to every damageable in reach, falling off with distance, and its fireball
/// (a pooled object of the launcher kit: a growing sphere and a burst of sparks).
class LauncherExplosion : public GameComponent {
public:
    float showTime = 0.7f;     ///< seconds the fireball is on screen
    Ref<SceneObject> ball;     ///< the sphere that grows with the blast

    /// Shows the fireball at `at`, sized for `radius` metres.
    void detonate(const Vec3& at, float radius);
    void onFrame() override;

    /// Damages every enlisted damageable whose hit sphere is within `radius` of `at`: full
    /// `damage` at the centre, falling linearly to 0 at the edge (rounded to whole points,
    /// hits below 1 point skipped). The object that fired (`killer`, and what stands below
    /// it) is spared. Returns the number of damageables hit.
    static int blast(const Vec3& at, float radius, int damage, SceneObject* killer);
    /// The damage a blast deals at `distance` metres from its centre.
    static int falloff(int damage, float radius, float distance);

private:
    float age_ = 0;
    float radius_ = 1;
};

} // namespace engine
