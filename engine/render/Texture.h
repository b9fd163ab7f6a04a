#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// An RGBA8 image: loaded from PNG, made in code, or the colour target of a camera
/// (render-to-texture). Pixels are kept on the CPU side (rows bottom-up, as GL wants them)
/// and uploaded when a renderer first asks for the GL texture and after apply().
class Texture {
public:
    enum class Filter { Linear, Point };
    enum class Wrap { Repeat, Clamp };

    Texture(int width, int height, Color fill = Color(1, 1, 1, 1));
    Texture(int width, int height, std::vector<uint8_t> rgba);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// A PNG (or any format stb_image reads) from disk, read through FileReader; nullptr with
    /// `error` set, also before its pixels are decoded when it is larger than kMaxSide a side.
    static std::shared_ptr<Texture> fromFile(const std::filesystem::path& file, std::string& error);
    static constexpr int kMaxSide = 8192;
    /// The magenta and black checkerboard that stands in for a missing texture.
    static std::shared_ptr<Texture> placeholder();
    /// A 1x1 texture of one colour.
    static std::shared_ptr<Texture> solid(Color c);
    /// A texture a Camera can draw into (its `targetTexture`), with a depth buffer.
    static std::shared_ptr<Texture> renderTarget(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool isRenderTarget() const { return renderTarget_; }

    /// Pixel (0,0) is the bottom-left corner.
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color c);
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// Marks the CPU pixels changed: the next use uploads them.
    void apply() { ++version_; }

    Filter filter = Filter::Linear;
    Wrap wrap = Wrap::Repeat;

    /// The GL texture name (0 when no GL context is current). Uploads on first use and after
    /// apply(). For a render target it is the colour attachment.
    uint32_t glTexture();
    /// Frees the GL objects (the renderer does this before its context goes away).
    void releaseGl();
    /// Textures that hold a GL texture now (the debug overlay and the soak run show it).
    static size_t liveGlTextures();

private:
    friend class GlRenderer;
    int width_ = 0;
    int height_ = 0;
    bool renderTarget_ = false;
    std::vector<uint8_t> pixels_;
    uint32_t version_ = 1;
    uint32_t uploadedVersion_ = 0;
    uint32_t glTexture_ = 0;
    uint32_t glFramebuffer_ = 0;  ///< render targets only
    uint32_t glDepth_ = 0;        ///< render targets only
    uint64_t glGeneration_ = 0;   ///< the renderer generation the names belong to
};

} // namespace engine
