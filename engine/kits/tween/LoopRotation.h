#pragma once
#include "engine/core/GameComponent.h"

namespace engine {

/// Spins its object about its local axes while enabled (wheels, fans), on game time.
class LoopRotation : public GameComponent {
public:
    Vec3 degreesPerSecond{360, 0, 0}; ///< local Euler rate; the default spins a wheel on x

    static void describe(ClassBuilder<LoopRotation>& c);
    void onFrame() override;
};

} // namespace engine
