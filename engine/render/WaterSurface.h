#pragma once
#include <memory>

#include "engine/core/GameComponent.h"

namespace engine {

class Texture;

/// Turns the object's MeshRenderer (a plane, or any mesh facing up) into animated water: the
/// renderer draws it with the water shader in place of its material. Two copies of the
/// normal map scroll across each other (`waveScale` metres a tile, `waveSpeed` metres a
/// second) and bend the surface normal; the colour goes from `shallowColor` looking down
/// into it to `deepColor` and, toward grazing angles, to `reflectionTint`: a planar tint
/// that stands for the reflected sky (its alpha: how much of it at most), with the sun's
/// glint on top. No second view is drawn: this is cheap enough for a phone and a software
/// rasteriser. Without a `normalMap` a built-in ripple map is used.
class WaterSurface : public GameComponent {
public:
    Color shallowColor{0.18f, 0.45f, 0.5f, 1};
    Color deepColor{0.04f, 0.16f, 0.26f, 1};
    std::shared_ptr<Texture> normalMap;  ///< tangent space, as a material's "_NormalMap"
    float waveScale = 6;                 ///< metres one tile of the normal map covers
    float waveSpeed = 0.5f;              ///< metres per second the ripples drift
    Color reflectionTint{0.7f, 0.8f, 0.9f, 0.6f};

    static void describe(ClassBuilder<WaterSurface>& c);
};

} // namespace engine
