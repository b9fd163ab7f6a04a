#pragma once
#include "engine/core/GameComponent.h"

namespace engine {

/// Marks where a vehicle's wheel view sits: low beside a wheel, looking ahead.
class WheelCameraMount : public GameComponent {
public:
    static void describe(ClassBuilder<WheelCameraMount>&) {}
};

} // namespace engine
