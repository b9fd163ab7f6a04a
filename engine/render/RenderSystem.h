#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"

namespace engine {

class Window;
class GlRenderer;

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
};

/// Writes RGBA rows (top-down) as a PNG; false with `error` set.
bool writePng(const std::string& file, const uint8_t* rgba, int width, int height, std::string& error);

} // namespace engine
