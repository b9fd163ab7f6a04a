#pragma once
#include "engine/core/GameComponent.h"

namespace engine {

/// Scene-wide look: ambient light, linear fog and height fog. One per scene; the first enabled
/// one counts, and a scene without one gets the defaults. Fog goes by depth: how far a point
/// lies ahead of the camera along its view (cheap to shade, and exact across large triangles).
///
/// Height fog lies in the low ground, whether or not `fog` is on: a point
/// `kHeightFogBlend` metres or more below `fogHeight` takes `fogHeightDensity` of fog per metre of depth, a point
/// above `fogHeight` none, with a 4 m blend between (kHeightFogBlend). Mist on a harbour's
/// water, haze in a valley.
class RenderSettings : public GameComponent {
public:
    Color ambientColor{0.35f, 0.37f, 0.42f, 1};
    bool fog = false;
    Color fogColor{0.6f, 0.65f, 0.7f, 1};
    float fogStart = 30;    ///< metres ahead of the camera where fog begins
    float fogEnd = 150;     ///< metres where it hides everything
    float fogHeight = 0;    ///< world height (m) below which height fog thickens
    float fogHeightDensity = 0; ///< fog per metre of depth deep in the height fog (0: none; 0.01: all at 100 m)

    /// Light added to the sun and the ambient for this frame (a lightning flash); not saved.
    Color flash{0, 0, 0, 1};

    static constexpr float kHeightFogBlend = 4; ///< metres over which height fog comes in below fogHeight

    static void describe(ClassBuilder<RenderSettings>& c);
    /// The active settings, or nullptr.
    static RenderSettings* current();
    /// How much of the fog colour a point `depth` metres ahead of the camera and at world
    /// height `y` takes (0..1): the distance fog and the height fog added.
    float fogAmount(float depth, float y = 1e30f) const;
};

} // namespace engine
