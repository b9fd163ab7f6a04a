#pragma once
#include "engine/core/ClassBuilder.h"
#include "engine/core/GameComponent.h"

namespace engine {

/// Scene-wide look: ambient light and linear fog. One per scene; the first enabled one counts,
/// and a scene without one gets the defaults.
class RenderSettings : public GameComponent {
public:
    Color ambientColor{0.35f, 0.37f, 0.42f, 1};
    bool fog = false;
    Color fogColor{0.6f, 0.65f, 0.7f, 1};
    float fogStart = 30;    ///< metres from the camera where fog begins
    float fogEnd = 150;     ///< metres where it hides everything

    static void describe(ClassBuilder<RenderSettings>& c);
    /// The active settings, or nullptr.
    static RenderSettings* current();
    /// How much of the fog colour a point `distance` metres away takes (0..1).
    float fogAmount(float distance) const;
};

} // namespace engine
