#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/render/RenderScaleGovernor.h"

namespace engine {

class Window;
class GlRenderer;

/// What a device tier draws: the 3D view's scale, the shadow map and whether a frame-time
/// governor may lower the scale (to `minRenderScale`) to hold `targetFps`.
struct RenderQuality {
    float renderScale = 1;        ///< of the frame's width and height the 3D view is drawn at, at most
    float minRenderScale = 0.6f;  ///< the least the governor goes to
    bool governor = false;
    float targetFps = 60;
    int shadowMapSize = 768;      ///< texels a side
    bool shadowFiltering = true;  ///< 2x2 filtered shadow lookups (four on a software rasteriser)

    /// A phone with memory to spare (the 1280 x 720 tier): full scale, the governor on (down to 0.5).
    static RenderQuality high();
    /// A modest phone (the 800 x 480 tier): a smaller, unfiltered shadow map, 85 % down to 45 %.
    static RenderQuality low();
};

/// Draws the world each frame (phase 7): every enabled camera in depth order (render-texture
/// cameras into their textures), then the overlay passes. The frame is drawn into an
/// offscreen colour buffer the size of the drawable and copied to the window at present(),
/// so the last frame can still be read back (screenshots) after it has been shown.
class RenderSystem : public EngineSystem {
public:
    struct Stats {
        int drawCalls = 0;       ///< GL draw calls (shadow, scene, particles, trails)
        int stateChanges = 0;    ///< program, texture, vertex array and framebuffer binds
        int objectsDrawn = 0;    ///< renderers that passed culling, summed over cameras
        int objectsCulled = 0;
        int triangles = 0;
    };

    explicit RenderSystem(Window& window);
    ~RenderSystem() override;

    int order() const override { return 100; }
    void render(World& world) override;
    void countResources(ResourceCounts& out) const override;

    /// Runs after the cameras each frame, lowest order first, with the drawable size in
    /// pixels. The overlay draws into the frame buffer that is bound when it is called
    /// (do not bind framebuffer 0). The UI canvas and Dear ImGui draw here.
    void addOverlayPass(int order, std::function<void(int drawableW, int drawableH)> pass);

    /// Copies the frame to the window and swaps (offscreen there is nothing to show).
    void present();
    /// The last rendered frame, RGBA rows top-down.
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height);
    /// Writes the last rendered frame to a PNG; false with `error` set.
    bool screenshot(const std::string& file, std::string& error);

    const Stats& stats() const { return stats_; }

    /// The device tier's choices; the render scale starts at its most.
    void setQuality(const RenderQuality& quality);
    const RenderQuality& quality() const { return quality_; }
    /// Draws the screen cameras at `scale` (0.25..1) of the frame's width and height, then
    /// stretches them onto it; the overlays (UI) draw at the full size, so what they show
    /// and where they take touches do not move. The governor, when on, changes it each frame.
    void setRenderScale(float scale);
    float renderScale() const { return renderScale_; }
    Window& window() { return window_; }

private:
    bool windowAlive() const;
    Window& window_;
    uint64_t generation_;
    std::unique_ptr<GlRenderer> gl_;
    struct Overlay {
        int order;
        std::function<void(int, int)> pass;
    };
    std::vector<Overlay> overlays_;
    Stats stats_;
    RenderQuality quality_;
    float renderScale_ = 1;
    RenderScaleGovernor governor_;
    double lastFrameStart_ = -1; ///< seconds, for the governor
};

/// Writes RGBA rows (top-down) as a PNG; false with `error` set.
bool writePng(const std::string& file, const uint8_t* rgba, int width, int height, std::string& error);

} // namespace engine
