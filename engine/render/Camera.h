#pragma once
#include <memory>
#include <string>

#include "engine/core/GameComponent.h"
#include "engine/core/Math.h"

namespace engine {

class Texture;

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};
};

/// A view of the scene from its object (looking along the object's forward, +z). Enabled
/// cameras render in `depth` order, lowest first; each draws into `targetTexture` when it
/// has one (the minimap), else onto the screen within `viewport`.
class Camera : public GameComponent {
public:
    float fieldOfView = 60;         ///< vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5;     ///< half the view's height, metres
    float nearClip = 0.3f;          ///< metres
    float farClip = 1000;           ///< metres
    Color clearColor{0.19f, 0.30f, 0.47f, 1};
    /// "color" clears colour and depth, "depth" only depth (a camera drawn over another),
    /// "nothing" keeps both.
    std::string clearFlags = "color";
    float depth = 0;
    int cullingMask = -1;           ///< bit per layer
    Vec4 viewport{0, 0, 1, 1};      ///< x, y, width, height as fractions of the target
    std::shared_ptr<Texture> targetTexture;
    bool fog = true;                ///< false: this view ignores the scene's fog (a map from high up)

    static void describe(ClassBuilder<Camera>& c);

    /// The camera tagged "MainCamera" that is enabled and active, else the first such camera.
    static Camera* main();

    Mat4 viewMatrix() const;
    /// For a target of `aspect` width / height.
    Mat4 projectionMatrix(float aspect) const;
    /// Pixel size of what this camera draws into (its texture, or its part of the screen).
    Vec2 pixelSize() const;
    float aspect() const;

    /// World point -> pixels (x right, y up from the bottom-left of the target) and the
    /// distance in front of the camera in z.
    Vec3 worldToScreenPoint(const Vec3& world) const;
    /// A ray from the camera through a pixel (bottom-left origin).
    Ray screenPointToRay(Vec2 pixel) const;

    /// Screen size used when no renderer runs (headless): set by the render system.
    static void setScreenSize(int width, int height);
    static Vec2 screenSize();
};

} // namespace engine
