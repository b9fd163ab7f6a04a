#pragma once
#include "engine/core/GameComponent.h"

namespace engine {

/// Scene-wide look: ambient light and linear fog. One per scene; the first enabled one counts,
/// and a scene without one gets the defaults. Fog goes by depth: how far a point lies ahead
/// of the camera along its view (cheap to shade, and exact across large triangles).
class RenderSettings : public GameComponent {
public:
    Color ambientColor{0.35f, 0.37f, 0.42f, 1};
    bool fog = false;
    Color fogColor{0.6f, 0.65f, 0.7f, 1};
    float fogStart = 30;    ///< metres ahead of the camera where fog begins
    float fogEnd = 150;     ///< metres where it hides everything

    static void describe(ClassBuilder<RenderSettings>& c);
    /// The active settings, or nullptr.
    static RenderSettings* current();
    /// How much of the fog colour a point `depth` metres ahead of the camera takes (0..1).
    float fogAmount(float depth) const;
};

} // namespace engine
