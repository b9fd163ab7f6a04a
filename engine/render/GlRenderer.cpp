#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace engine {

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    if (frameFbo_) glDeleteFramebuffers(1, &frameFbo_);
    if (frameColor_) glDeleteRenderbuffers(1, &frameColor_);
    if (frameDepth_) glDeleteRenderbuffers(1, &frameDepth_);
}

void GlRenderer::ensureFrameBuffer(int width, int height) {
    if (frameFbo_ && width == frameW_ && height == frameH_) return;
    if (!frameFbo_) {
        glGenFramebuffers(1, &frameFbo_);
        glGenRenderbuffers(1, &frameColor_);
        glGenRenderbuffers(1, &frameDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, frameColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, frameDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frameColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, frameDepth_);
    frameW_ = width;
    frameH_ = height;
}

void GlRenderer::renderFrame(World& world, int width, int height, RenderSystem::Stats& stats) {
    ensureFrameBuffer(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
    glViewport(0, 0, width, height);
    Color clear(0, 0, 0, 1);
    if (Camera* c = Camera::main()) clear = c->clearColor;
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    hasFrame_ = true;
}

void GlRenderer::blitToWindow(int width, int height) {
    if (!frameFbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, frameW_, frameH_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
}

bool GlRenderer::readFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!hasFrame_) return false;
    width = frameW_;
    height = frameH_;
    rgba.resize(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL rows run bottom-up; images top-down.
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + long(size_t(y) * row), rgba.begin() + long(size_t(y + 1) * row),
                         rgba.begin() + long(size_t(height - 1 - y) * row));
    return true;
}

} // namespace engine
