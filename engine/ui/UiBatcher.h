#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

/// The UI's own 2D batcher: coloured, textured quads and font glyphs in screen pixels
/// (bottom-left origin), one draw call per run of quads that share a texture. GL 3.3 core
/// or GLES 3.0; needs a current context for everything but the quad list.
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
    /// Draws what is queued and restores the GL state it changed.
    void end();

    int drawCalls() const { return drawCalls_; }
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
        vao_ = vbo_ = white_ = 0;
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
    };
    struct Batch {
        uint32_t texture;
        bool coverage;
        int first, count;
    };
    void flush();
    ShaderProgram program_;
    uint32_t vao_ = 0, vbo_ = 0, white_ = 0;
    int uScreen_ = -1, uTexture_ = -1, uCoverage_ = -1;
    int width_ = 0, height_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    int drawCalls_ = 0;
};

} // namespace engine
