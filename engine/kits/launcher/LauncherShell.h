#pragma once
#include "engine/core/GameComponent.h"
#include "engine/core/Math.h"

namespace engine {

/// A spent case thrown out of the launcher's side: it flies, spins and drops for a moment,
/// bounces once off the ground height and is put back in the pool. Moved in code, not by the
/// physics world: a case touches nothing that matters.
class LauncherShell : public GameComponent {
public:
    float lifeTime = 1.0f;      ///< seconds
    float groundHeight = 0.0f;  ///< world y the case bounces on (m)

    void eject(const Vec3& at, const Quat& rotation, const Vec3& velocity);
    void onFrame() override;

private:
    Vec3 velocity_{0};
    float left_ = 0;
};

} // namespace engine
