/*
 * Collects coloured quads on the CPU and draws them with one shader and one streamed vertex
 * buffer. init() must succeed before anything can be drawn; after that a frame is begin(), some
 * quad() calls and end(). quad() appends six vertices and either extends the last batch or opens a
 * new one, and end() uploads all vertices at once and issues one draw call per batch, in the order
 * queued. Queuing and reading back quads makes no GL calls.
 */
#include "engine/ui/UiBatcher.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

namespace engine {

namespace {

// Kept to what GLSL 3.30 core and GLSL ES 3.00 share; the version line is put in front.
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
// A coverage texture only has a red channel, which scales the vertex alpha; other textures
// multiply the vertex colour, so the white texel leaves it unchanged.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uCoverage;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = uCoverage == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

// The version directive has to come before the rest of the source, so this goes in front. GLSL ES
// has no default float precision in fragment shaders, hence the precision line.
std::string header() {
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision mediump float;\n";
}

} // namespace

bool UiBatcher::desktopGl() { return epoxy_is_desktop_gl(); }

UiBatcher::UiBatcher() = default;

// program_ is destroyed after this body, so without a context it has to be told to let go of its
// GL name first.
UiBatcher::~UiBatcher() {
    if (!SDL_GL_GetCurrentContext()) { // the context took its objects with it
        program_.abandon();
        return;
    }
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (white_) glDeleteTextures(1, &white_);
}

bool UiBatcher::init(std::string& error) {
    // The renderer's program code compiles, links and names the failing line; the UI only
    // brings its sources and the header of the context it runs on.
    if (!program_.build("ui", header() + kVertex, header() + kFragment, error)) return false;
    uScreen_ = program_.uniform("uScreen");
    uTexture_ = program_.uniform("uTexture");
    uCoverage_ = program_.uniform("uCoverage");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    // The buffer must be bound before the attribute pointers are set, because the vertex array
    // records the buffer bound at each of those calls. The locations match those in the vertex
    // shader.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // Normalized, so the bytes 0..255 reach the shader as 0..1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void UiBatcher::deleteTexture(uint32_t texture) {
    if (texture && SDL_GL_GetCurrentContext()) {
        GLuint t = texture;
        glDeleteTextures(1, &t);
    }
}

uint32_t UiBatcher::uploadCoverage(const uint8_t* pixels, int width, int height) {
    // Uploaded as is: atlas row y is texture row y, and the glyphs' v coordinates count
    // rows the same way (a glyph's bottom has the larger v).
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    GLint align = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &align);
    // Rows are tightly packed, one byte per pixel. With an alignment of 4, a bitmap 5 wide would
    // be read as if each row took 8 bytes. The previous value is put back after the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, align);
    // Only level 0 is uploaded, and the default minifying filter would need mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}

void UiBatcher::begin(int width, int height) {
    width_ = width;
    height_ = height;
    vertices_.clear();
    batches_.clear();
    drawCalls_ = 0;
}

void UiBatcher::quad(Vec2 mn, Vec2 mx, Vec2 uv0, Vec2 uv1, Color c, uint32_t texture, bool coverage) {
    // Invisible and empty or inverted quads are not queued, so quadCount() can be lower than the
    // number of calls.
    if (c.a <= 0.0f || mx.x <= mn.x || mx.y <= mn.y) return;
    if (texture == 0) texture = white_;
    // Rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128.
    auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const uint8_t r = byte(c.r), g = byte(c.g), b = byte(c.b), a = byte(c.a);
    // Only the last batch can grow, because blending depends on draw order: textures A, B, A make
    // three batches.
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().coverage != coverage)
        batches_.push_back(Batch{texture, coverage, int(vertices_.size()), 0});
    // Two triangles that share the diagonal from mn to mx. quadAt() reads mn from vertex 0 and mx
    // from vertex 2, so this order must stay in step with it.
    const Vertex q[6] = {{mn.x, mn.y, uv0.x, uv0.y, r, g, b, a}, {mx.x, mn.y, uv1.x, uv0.y, r, g, b, a},
                         {mx.x, mx.y, uv1.x, uv1.y, r, g, b, a}, {mn.x, mn.y, uv0.x, uv0.y, r, g, b, a},
                         {mx.x, mx.y, uv1.x, uv1.y, r, g, b, a}, {mn.x, mx.y, uv0.x, uv1.y, r, g, b, a}};
    vertices_.insert(vertices_.end(), q, q + 6);
    batches_.back().count += 6;
}

// `i` must be below quadCount(). The colour has been through 8 bits, so 0.5 comes back as 128/255,
// and a quad queued with texture 0 reports the white texture.
UiBatcher::Quad UiBatcher::quadAt(size_t i) const {
    const Vertex& a = vertices_[i * 6];
    const Vertex& b = vertices_[i * 6 + 2];
    return Quad{Vec2(a.x, a.y), Vec2(b.x, b.y), Color(a.r / 255.0f, a.g / 255.0f, a.b / 255.0f, a.a / 255.0f),
                batches_.empty() ? 0u : [&] {
                    // Batches hold vertex ranges, so quad 2 is looked up by its first vertex, 12.
                    for (const Batch& bt : batches_)
                        if (int(i * 6) >= bt.first && int(i * 6) < bt.first + bt.count) return bt.texture;
                    return 0u;
                }()};
}

void UiBatcher::end() {
    if (!program_.id() || vertices_.empty() || width_ <= 0 || height_ <= 0) return;
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE), blend = glIsEnabled(GL_BLEND),
                    scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that it accumulates: 0.5 drawn over an opaque pixel gives 0.5 +
    // 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width_, height_);

    glUseProgram(program_.id());
    // The shader maps 0..uScreen to -1..1: on a screen 800 wide, x = 200 lands at -0.5.
    glUniform2f(uScreen_, float(width_), float(height_));
    glUniform1i(uTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    // The array buffer binding is not part of the vertex array's state, so the upload needs its
    // own bind.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    for (const Batch& b : batches_) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glUniform1i(uCoverage_, b.coverage ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++drawCalls_;
    }
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);

    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    if (!blend) glDisable(GL_BLEND);
}

} // namespace engine
