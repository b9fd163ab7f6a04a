#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

/// The UI's own 2D batcher: coloured, textured quads and font glyphs in screen pixels
/// (bottom-left origin), one draw call per run of quads that share a texture. Glyphs of every
/// font size and plain quads (no texture) share one texture array (a layer a size and a white
/// one), and a quad joins an earlier run of its texture when
/// nothing queued after that run overlaps it (up to kLookBack runs back), so a screen of
/// panels, labels and icons in a few fonts and atlases is a handful of draws, drawn as if in
/// the order given. GL 3.3 core or GLES 3.0; needs a current context for everything but the
/// quad list.
class UiBatcher {
public:
    UiBatcher();
    ~UiBatcher();
    UiBatcher(const UiBatcher&) = delete;
    UiBatcher& operator=(const UiBatcher&) = delete;

    /// Compiles the shader (through the renderer's ShaderProgram); false with `error` naming
    /// the shader, the stage and the line.
    bool init(std::string& error);
    bool ready() const { return program_.id() != 0; }

    void begin(int width, int height);
    /// A quad from `min` to `max` with texture coordinates uvMin..uvMax (0 = the white texel).
    /// coverageTexture: the texture holds one channel of coverage (glyph atlases).
    void quad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color color, uint32_t texture = 0,
              bool coverageTexture = false);
    /// A font size's glyph atlas (square, a power of two texels a side, one coverage byte a
    /// texel) as a layer of the glyph array; its index, or -1 when it cannot be one.
    /// The array is uploaded at the next end(). Glyphs of every layer draw in one run.
    int glyphLayer(const uint8_t* pixels, int side);
    /// A glyph quad from layer `layer`, its uv in the atlas's own 0..1 (-1: a plain box).
    void glyph(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color color, int layer);
    /// Draws what is queued and restores the GL state it changed.
    void end();

    int drawCalls() const { return drawCalls_; }
    /// Runs queued since begin(): the draws end() will make.
    size_t runCount() const { return batches_.size(); }
    static constexpr int kLookBack = 16;
    /// The quads queued since begin(), as given (the GL-free part, for tests).
    struct Quad {
        Vec2 min, max;
        Color color;
        uint32_t texture;
    };
    size_t quadCount() const { return vertices_.size() / 6; }
    Quad quadAt(size_t i) const;
    uint32_t whiteTexture() const { return white_; }

    /// Forgets the GL names without deleting them (their context is already gone).
    void abandon() {
        program_.abandon();
        glyphProgram_.abandon();
        vao_ = vbo_ = white_ = glyphArray_ = 0;
    }
    /// True on desktop GL, false on GLES (the shader header differs).
    static bool desktopGl();

    /// Deletes a texture if its context is still current.
    static void deleteTexture(uint32_t texture);
    /// Uploads a one-channel coverage bitmap (a font atlas) as a texture.
    static uint32_t uploadCoverage(const uint8_t* pixels, int width, int height);

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
        uint8_t layer;    ///< a glyph's layer of the glyph array (0: white)
        uint8_t sideLog2; ///< and its atlas's side, log2
        uint8_t pad[2];
    };
    static constexpr uint32_t kGlyphRun = ~0u;     ///< the run texture of glyphs (the glyph array)
    static constexpr uint32_t kWhiteRun = ~0u - 1; ///< plain quads before any glyph layer exists (the white texture)
    struct GlyphLayer {
        std::vector<uint8_t> pixels;
        int side;
    };
    /// Queues a quad into its run; false when there is nothing to draw.
    bool add(Vec2 mn, Vec2 mx, Vec2 uv0, Vec2 uv1, Color c, uint32_t texture, bool coverage, uint8_t layer, uint8_t sideLog2);
    void uploadGlyphArray();
    ShaderProgram glyphProgram_;
    uint32_t glyphArray_ = 0;
    int arraySide_ = 1;
    bool glyphArrayDirty_ = false;
    std::vector<GlyphLayer> glyphLayers_;
    struct Batch {
        uint32_t texture; ///< a texture, kGlyphRun or kWhiteRun
        bool coverage;    ///< a 2D texture of coverage (a glyph atlas that is no layer)
        Vec2 min, max;    ///< around its quads
        int first, count; ///< vertices, once end() has ordered them
    };
    struct QueuedQuad {
        uint32_t texture;
        int batch;
        bool plain; ///< no texture of its own
    };
    void flush();
    ShaderProgram program_;
    uint32_t vao_ = 0, vbo_ = 0, white_ = 0;
    int uScreen_ = -1, uTexture_ = -1, uCoverage_ = -1;
    int width_ = 0, height_ = 0;
    std::vector<Vertex> vertices_;     ///< in the order queued
    std::vector<QueuedQuad> quads_;
    std::vector<Batch> batches_;
    std::vector<Vertex> ordered_;      ///< run by run, for the draw (kept from frame to frame)
    std::vector<int> cursor_;
    int drawCalls_ = 0;
};

} // namespace engine
