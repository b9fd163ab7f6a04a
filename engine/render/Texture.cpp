/*
 * Keeps an RGBA8 image in CPU memory and mirrors it into GL objects on demand. Creating, loading
 * and editing touch only the CPU bytes; glTexture() compares version_ with uploadedVersion_ and
 * uploads when they differ, so edits made after an upload stay unseen until apply(). GL names are
 * tied to the context generation they were made in, which glTexture() and releaseGl() check before
 * using them. Render targets skip the pixel upload and get a framebuffer with depth instead.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include <stb/stb_image.h>

#include "engine/core/FileReader.h"
#include "engine/platform/Window.h"

namespace engine {

namespace {
// Clamping first makes out-of-range colours saturate instead of wrapping; 0.5 gives 127.5, which
// rounds to 128.
uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

/// A GL context of the current generation is there to own the names.
bool glReady() { return Window::current() && SDL_GL_GetCurrentContext(); }
} // namespace

Texture::Texture(int width, int height, Color fill) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    pixels_.resize(size_t(width_) * size_t(height_) * 4);
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = toByte(fill.r);
        pixels_[i + 1] = toByte(fill.g);
        pixels_[i + 2] = toByte(fill.b);
        pixels_[i + 3] = toByte(fill.a);
    }
}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), pixels_(std::move(rgba)) {
    // A buffer of another length is made to fit: missing bytes become 255 (opaque white) and
    // surplus ones are cut, so pixel() and the upload can rely on width * height * 4 bytes.
    pixels_.resize(size_t(width_) * size_t(height_) * 4, 255);
}

Texture::~Texture() { releaseGl(); }

namespace {
size_t g_liveGlTextures = 0; // main thread only, like every GL call
}

size_t Texture::liveGlTextures() { return g_liveGlTextures; }

void Texture::releaseGl() {
    if (glTexture_) --g_liveGlTextures;
    // A name from an earlier generation could denote another object in the present context, so it
    // is only forgotten below, not deleted.
    if (glGeneration_ == Window::contextGeneration() && glReady()) {
        if (glTexture_) glDeleteTextures(1, &glTexture_);
        if (glFramebuffer_) glDeleteFramebuffers(1, &glFramebuffer_);
        if (glDepth_) glDeleteRenderbuffers(1, &glDepth_);
    }
    // Zeroed in either case, so a second call does nothing and a later glTexture() creates and
    // uploads afresh.
    glTexture_ = glFramebuffer_ = glDepth_ = 0;
    uploadedVersion_ = 0;
    glGeneration_ = 0;
}

std::shared_ptr<Texture> Texture::fromFile(const std::filesystem::path& file, std::string& error) {
    std::string bytes;
    if (!FileReader::readAll(file, bytes, error)) return nullptr;
    int w = 0, h = 0, n = 0;
    const auto* p = reinterpret_cast<const stbi_uc*>(bytes.data());
    // The size is checked before the pixels are decoded: a small file can claim a picture of
    // gigabytes.
    if (bytes.size() > size_t(INT32_MAX) || !stbi_info_from_memory(p, int(bytes.size()), &w, &h, &n)) {
        error = std::string("cannot read image (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    // At the limit the decoded pixels take 8192 * 8192 * 4 bytes, which is 256 MiB.
    if (w > kMaxSide || h > kMaxSide) {
        error = "image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is larger than " + std::to_string(kMaxSide) +
                " a side";
        return nullptr;
    }
    stbi_set_flip_vertically_on_load(1); // GL's rows run bottom-up
    // The final 4 asks for RGBA whatever channel count the file has; the size of the copy below
    // depends on it.
    stbi_uc* data = stbi_load_from_memory(p, int(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        error = std::string("cannot read image (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    std::vector<uint8_t> rgba(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return std::make_shared<Texture>(w, h, std::move(rgba));
}

std::shared_ptr<Texture> Texture::placeholder() {
    auto t = std::make_shared<Texture>(8, 8, Color(1, 0, 1, 1));
    // Halving the coordinates gives squares of 2 x 2 pixels: (2,0) sums to 1 and turns black,
    // (2,2) sums to 2 and stays magenta.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if ((x / 2 + y / 2) % 2) t->setPixel(x, y, Color(0, 0, 0, 1));
    t->filter = Filter::Point;
    return t;
}

std::shared_ptr<Texture> Texture::solid(Color c) { return std::make_shared<Texture>(1, 1, c); }

std::shared_ptr<Texture> Texture::renderTarget(int width, int height) {
    auto t = std::make_shared<Texture>(width, height, Color(0, 0, 0, 1));
    t->renderTarget_ = true;
    t->wrap = Wrap::Clamp;
    return t;
}

// Coordinates outside the image clamp to the nearest edge pixel, whereas setPixel() ignores them.
Color Texture::pixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

void Texture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

uint32_t Texture::glTexture() {
    if (!glReady()) return 0;
    if (glGeneration_ != Window::contextGeneration()) {
        // Names from an earlier context died with it.
        if (glTexture_) --g_liveGlTextures;
        glTexture_ = glFramebuffer_ = glDepth_ = 0;
        uploadedVersion_ = 0;
        glGeneration_ = Window::contextGeneration();
    }
    // Filter and wrap are read only past this point, so changing them on an uploaded texture shows
    // after the next apply().
    if (glTexture_ && uploadedVersion_ == version_) return glTexture_;
    if (!glTexture_) {
        glGenTextures(1, &glTexture_);
        if (glTexture_) ++g_liveGlTextures;
    }
    // The caller's 2D binding is put back after the upload, so asking for a texture does not
    // disturb what is bound.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, glTexture_);
    const GLint f = filter == Filter::Point ? GL_NEAREST : GL_LINEAR;
    const GLint w = wrap == Wrap::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    // A mipmap filter needs a full mip chain, which is generated below for linear images only; a
    // render target has just level 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f == GL_LINEAR && !renderTarget_ ? GL_LINEAR_MIPMAP_LINEAR : f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 renderTarget_ ? nullptr : pixels_.data());
    if (f == GL_LINEAR && !renderTarget_) glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    // Built once per context generation, around the colour texture allocated above; the depth
    // buffer must match its size.
    if (renderTarget_ && !glFramebuffer_) {
        GLint previousFb = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFb);
        glGenRenderbuffers(1, &glDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, glDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
        glGenFramebuffers(1, &glFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, glFramebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glTexture_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, glDepth_);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFb));
    }
    uploadedVersion_ = version_;
    return glTexture_;
}

} // namespace engine
