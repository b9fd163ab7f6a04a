#pragma once
#include "engine/core/GameComponent.h"

namespace engine {

/// The directional light: it shines along its object's forward (+z). The first enabled one
/// lights the scene and casts the shadows.
class Light : public GameComponent {
public:
    Color color{1, 0.96f, 0.88f, 1};
    float intensity = 1;
    bool shadows = true;
    float shadowStrength = 0.8f;   ///< 0 no darkening .. 1 full
    float shadowDistance = 60;     ///< metres from the camera that get shadows

    static void describe(ClassBuilder<Light>& c);
    Vec3 direction() const { return object().forward(); }
    static Light* main();
};

} // namespace engine
