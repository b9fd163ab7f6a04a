#pragma once
#include "engine/core/GameComponent.h"

namespace engine {

/// The scene's sky: a gradient dome around every screen camera, with a sun or moon disc and a
/// layer of drifting clouds. It is drawn after the opaque surfaces with the depth test, so it
/// only shades the pixels nothing else covered (on a software rasteriser that is most of the
/// saving). One per scene; the first enabled one counts. Without one the camera's clear
/// colour shows.
///
/// Above the horizon the colour goes from `horizonColor` to `topColor`, below it to
/// `groundColor`. The disc stands toward the sun (against the scene's Light's direction);
/// a `moon` stands across the sky from it, at the same height, unless `discDirection` (the
/// way from the viewer to the disc) is set. The disc lights its own halo, dimmer, around it.
class Sky : public GameComponent {
public:
    Color topColor{0.28f, 0.48f, 0.82f, 1};
    Color horizonColor{0.72f, 0.82f, 0.92f, 1};
    Color groundColor{0.45f, 0.47f, 0.48f, 1};
    Color discColor{1.0f, 0.95f, 0.8f, 1};
    float discSize = 4;           ///< degrees across; 0 draws none
    bool moon = false;
    Vec3 discDirection{0, 0, 0};  ///< toward the disc; zero: from the light
    float cloudCover = 0.3f;      ///< 0 clear .. 1 overcast
    Color cloudColor{1, 1, 1, 1};
    float cloudSpeed = 2;         ///< metres per second of drift, on a layer 1 km up

    static void describe(ClassBuilder<Sky>& c);

    /// The unit direction from the viewer to the disc, for a light shining along `lightDir`.
    Vec3 discToward(Vec3 lightDir) const;
    /// The sky's colour without disc and clouds, seen along the unit direction `dir`.
    Color gradientAt(Vec3 dir) const;
};

} // namespace engine
