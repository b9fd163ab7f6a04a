#pragma once
#include "engine/core/GameComponent.h"

namespace engine {

/// A scale pulse while enabled (a highlighted button breathing); disabling it puts the
/// scale back. Runs on real time so it pulses in paused menus too, unless told otherwise.
class PulseTween : public GameComponent {
public:
    float scale = 1.1f;    ///< peak scale, relative to the scale it had when enabled
    float period = 1.0f;   ///< seconds per pulse
    bool useGameTime = false;

    static void describe(ClassBuilder<PulseTween>& c);
    void onActivate() override;
    void onDeactivate() override;
    void onFrame() override;

private:
    Vec3 base_{1};
    double phase_ = 0;
};

} // namespace engine
