#pragma once
#include "engine/core/GameComponent.h"
#include "engine/core/Math.h"

namespace engine {

/// The streak of a hit-scan bullet: a thin bar from the muzzle to where the shot stopped,
/// shown for a few hundredths of a second. A pooled object of the launcher kit.
class LauncherTracer : public GameComponent {
public:
    float showTime = 0.06f; ///< seconds on screen
    float width = 0.06f;    ///< metres

    /// Places the bar from `from` to `to` and shows it.
    void show(const Vec3& from, const Vec3& to);
    void onFrame() override;

private:
    float left_ = 0;
};

} // namespace engine
