/*
 * Runs a world's frame on the GL side: render() lets the GlRenderer draw the cameras and then runs
 * the overlays on top, and present() copies the finished frame to the window. GL work is guarded
 * by windowAlive(), because the window and its context can go away before this object does. When
 * the governor is on, the time between two render() calls sets the scale of the 3D view.
 */
#include "engine/render/RenderSystem.h"

#include "engine/render/Texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>

#include <stb/stb_image_write.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/platform/Window.h"

namespace engine {

RenderSystem::RenderSystem(Window& window)
    : window_(window), generation_(Window::contextGeneration()), gl_(std::make_unique<GlRenderer>()) {}

RenderSystem::~RenderSystem() {
    // Deleting GL objects acts on the current context, so ours is made current before gl_ goes.
    if (windowAlive()) window_.makeCurrent();
    else gl_->abandon(); // the context is gone and took our GL objects with it
    gl_.reset();
}

// The address alone is not enough: a new window or context could sit behind the same pointer, and
// the generation tells them apart.
bool RenderSystem::windowAlive() const { return Window::current() == &window_ && Window::contextGeneration() == generation_; }

void RenderSystem::addOverlayPass(int order, std::function<void(int, int)> pass) {
    Overlay o{order, std::move(pass)};
    // upper_bound places a pass after those of equal order, so equal orders run in the order they
    // were added.
    auto at = std::upper_bound(overlays_.begin(), overlays_.end(), o, [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    overlays_.insert(at, std::move(o));
}

void RenderSystem::countResources(ResourceCounts& out) const {
    out.emplace_back("textures", Texture::liveGlTextures());
    out.emplace_back("gpu meshes", gl_ ? gl_->meshCount() : 0);
}

RenderQuality RenderQuality::high() { return RenderQuality{1.0f, 0.5f, true, 60, 768, true}; }

RenderQuality RenderQuality::low() { return RenderQuality{0.85f, 0.45f, true, 60, 512, false}; }

void RenderSystem::setQuality(const RenderQuality& quality) {
    quality_ = quality;
    // Clamped first because it is the upper bound for minRenderScale: asking for 0.5 with a
    // minimum of 0.6 gives 0.5 for both.
    quality_.renderScale = std::clamp(quality.renderScale, 0.25f, 1.0f);
    quality_.minRenderScale = std::clamp(quality.minRenderScale, 0.25f, quality_.renderScale);
    renderScale_ = quality_.renderScale;
    governor_.configure(quality_.minRenderScale, quality_.renderScale, 1.0f / std::max(quality_.targetFps, 1.0f));
    // Makes the next frame only record its start, so time spent before the change is not fed to
    // the governor.
    lastFrameStart_ = -1;
    gl_->setShadowQuality(quality_.shadowMapSize, quality_.shadowFiltering);
}

// With the governor on, this lasts only until its next update.
void RenderSystem::setRenderScale(float scale) { renderScale_ = std::clamp(scale, 0.25f, 1.0f); }

void RenderSystem::render(World& world) {
    if (!windowAlive()) return;
    if (quality_.governor) {
        // Wall time from frame start to frame start: what the player waits, drawing included.
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        if (lastFrameStart_ >= 0) renderScale_ = governor_.update(float(now - lastFrameStart_));
        lastFrameStart_ = now;
    }
    // At least 1 x 1, so a window reporting no size still gives a usable frame and aspect ratio.
    const int w = std::max(window_.drawableWidth(), 1), h = std::max(window_.drawableHeight(), 1);
    Camera::setScreenSize(w, h);
    stats_ = {};
    gl_->renderFrame(world, w, h, renderScale_, stats_);
    // Comes after the cameras, as overlays draw into the framebuffer renderFrame leaves bound.
    for (auto& o : overlays_) o.pass(w, h);
}

void RenderSystem::present() {
    if (!windowAlive()) return;
    if (window_.offscreen()) {
        // Nobody looks at an offscreen surface: the frame stays in our buffer for read-back.
        glFlush();
        return;
    }
    gl_->blitToWindow(std::max(window_.drawableWidth(), 1), std::max(window_.drawableHeight(), 1));
    window_.swap();
}

bool RenderSystem::readFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    return windowAlive() && gl_->readFrame(rgba, width, height);
}

bool RenderSystem::screenshot(const std::string& file, std::string& error) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readFrame(rgba, w, h)) {
        error = "no frame has been rendered yet";
        return false;
    }
    return writePng(file, rgba.data(), w, h, error);
}

bool writePng(const std::string& file, const uint8_t* rgba, int width, int height, std::string& error) {
    // The stride of width * 4 bytes means rows must be packed without padding; stb returns 0 on
    // failure.
    if (!stbi_write_png(file.c_str(), width, height, 4, rgba, width * 4)) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

} // namespace engine
