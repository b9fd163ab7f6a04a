#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/RenderSystem.h"

namespace engine {

class World;

/// The OpenGL side of the RenderSystem (internal to engine/render).
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    /// Draws every camera into the frame buffer (width x height pixels) and leaves it bound.
    void renderFrame(World& world, int width, int height, RenderSystem::Stats& stats);
    /// Copies the frame buffer to the window's framebuffer.
    void blitToWindow(int width, int height);
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height);

private:
    void ensureFrameBuffer(int width, int height);
    uint32_t frameFbo_ = 0, frameColor_ = 0, frameDepth_ = 0;
    int frameW_ = 0, frameH_ = 0;
    bool hasFrame_ = false;
};

} // namespace engine
