/*
 * Collects a frame's quads on the CPU, groups them into runs by texture and draws each run with
 * one call. begin() empties the queue; quad() and glyph() feed add(), which picks or opens a run
 * and stores six vertices; end() regroups the vertices by run, uploads them and draws. Atlases
 * handed to glyphLayer() stay in memory across frames, because the array texture is rebuilt from
 * all of them after one is added. Queueing needs no GL, but end() draws nothing until init() has
 * built the program.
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
layout(location = 3) in vec2 aLayer; // a glyph's layer of the glyph array, log2 of its atlas's side
uniform vec2 uScreen;
uniform float uArraySide;            // texels a side of the glyph array's layers
out vec2 vUv;
out vec4 vColor;
flat out float vLayer;
void main() {
#ifdef GLYPHS
    vUv = aUv * (exp2(aLayer.y) / uArraySide); // the atlas fills the corner of its layer
#else
    vUv = aUv;
#endif
    vColor = aColor;
    vLayer = aLayer.x;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
// With uCoverage set, the texture's red channel scales alpha alone and the colour comes from the
// vertex: alpha 0.8 at coverage 0.5 gives 0.4. Otherwise all four channels are multiplied.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
flat in float vLayer;
out vec4 fragColor;
// No branches: a software rasteriser's fast paths take only the plainest shaders.
#ifdef GLYPHS
// Every font size's glyphs, one layer each, and a white layer for plain quads: text and
// panels of any size are one draw.
uniform mediump sampler2DArray uGlyphs;
void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(uGlyphs, vec3(vUv, vLayer)).r); }
#else
uniform sampler2D uTexture;
uniform int uCoverage;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = uCoverage == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
#endif
)";

// GLSL wants the version line first, so init() puts the GLYPHS define after this header. The ES
// header sets precisions because fragment floats and array samplers have no default there.
std::string header() {
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision mediump float;\nprecision mediump sampler2DArray;\n";
}

} // namespace

bool UiBatcher::desktopGl() { return epoxy_is_desktop_gl(); }

UiBatcher::UiBatcher() = default;

UiBatcher::~UiBatcher() {
    if (!SDL_GL_GetCurrentContext()) { // the context took its objects with it
        // The program members are destroyed after this body, so they must drop their names now or
        // they would still hold them with no context current.
        program_.abandon();
        glyphProgram_.abandon();
        return;
    }
    // Names that are still zero, after abandon() or because nothing was created, are skipped.
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (white_) glDeleteTextures(1, &white_);
    if (glyphArray_) glDeleteTextures(1, &glyphArray_);
}

bool UiBatcher::init(std::string& error) {
    // The renderer's program code compiles, links and names the failing line; the UI only
    // brings its sources and the header of the context it runs on.
    if (!program_.build("ui", header() + kVertex, header() + kFragment, error)) return false;
    // Both programs take the same attributes at locations 0 to 3, so one vertex array serves
    // either of them.
    if (!glyphProgram_.build("ui glyphs", header() + "#define GLYPHS\n" + kVertex, header() + "#define GLYPHS\n" + kFragment, error))
        return false;
    uScreen_ = program_.uniform("uScreen");
    uTexture_ = program_.uniform("uTexture");
    uCoverage_ = program_.uniform("uCoverage");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised, so byte 255 reaches the shader as 1.0. The layer and side pair below is not: a
    // log2 of 8 must arrive as 8.0 for exp2.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, layer)));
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
    // Rows are packed one byte a texel. With an alignment of 4, a row 5 texels wide would be read
    // as 8 bytes and the image would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, align);
    // There are no mipmaps, and the default minifying filter needs them: without this line the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}

// Finds the smallest power of two that is not below side, then accepts the atlas only if the two
// are equal: 256 passes with log2 8, while 300 stops at 512 and gives -1. The first atlas accepted
// becomes layer 1. Indices stay at 254 or below, so they fit the vertex's layer byte.
int UiBatcher::glyphLayer(const uint8_t* pixels, int side) {
    int log2 = 0;
    while ((1 << log2) < side) ++log2;
    if ((1 << log2) != side || side > 4096 || glyphLayers_.size() >= 255) return -1; // atlases are square powers of two
    if (glyphLayers_.empty()) glyphLayers_.push_back(GlyphLayer{{}, 0}); // layer 0: white, for plain quads
    // The texels are copied and kept, since each rebuild of the array writes every layer again.
    glyphLayers_.push_back(GlyphLayer{std::vector<uint8_t>(pixels, pixels + size_t(side) * size_t(side)), side});
    glyphArrayDirty_ = true;
    return int(glyphLayers_.size()) - 1;
}

void UiBatcher::uploadGlyphArray() {
    if (!glyphArrayDirty_) return;
    glyphArrayDirty_ = false;
    // Made again whole when a size is added (a new font size on screen: rare, and at load
    // mostly); each layer as big as the biggest atlas, the smaller ones in its corner.
    arraySide_ = 4;
    // The starting side of 4 leaves room for the white patch. With atlases of 256 and 1024 the
    // side becomes 1024, and the vertex shader scales the smaller one's uv by 256 / 1024 = 0.25.
    for (const GlyphLayer& l : glyphLayers_) arraySide_ = std::max(arraySide_, l.side);
    if (!glyphArray_) glGenTextures(1, &glyphArray_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, glyphArray_);
    GLint align = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &align);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Allocates the layers with undefined contents; the loop below fills only the corner each one
    // uses.
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_R8, arraySide_, arraySide_, GLsizei(std::max<size_t>(glyphLayers_.size(), 1)), 0, GL_RED,
                 GL_UNSIGNED_BYTE, nullptr);
    for (size_t i = 0; i < glyphLayers_.size(); ++i) {
        const GlyphLayer& l = glyphLayers_[i];
        if (l.side == 0) { // the white layer: its corner is all a plain quad reads
            const std::vector<uint8_t> white(16, 255);
            glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, GLint(i), 4, 4, 1, GL_RED, GL_UNSIGNED_BYTE, white.data());
            continue;
        }
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, GLint(i), l.side, l.side, 1, GL_RED, GL_UNSIGNED_BYTE, l.pixels.data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, align);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}

void UiBatcher::glyph(Vec2 mn, Vec2 mx, Vec2 uv0, Vec2 uv1, Color c, int layer) {
    if (layer < 0 || size_t(layer) >= glyphLayers_.size()) {
        quad(mn, mx, uv0, uv1, c, 0, true);
        return;
    }
    int log2 = 0;
    while ((1 << log2) < glyphLayers_[size_t(layer)].side) ++log2;
    add(mn, mx, uv0, uv1, c, kGlyphRun, false, uint8_t(layer), uint8_t(log2));
}

// Glyph layers are not part of the frame and survive this call, so layer indices remain valid from
// frame to frame.
void UiBatcher::begin(int width, int height) {
    width_ = width;
    height_ = height;
    vertices_.clear();
    quads_.clear();
    batches_.clear();
    drawCalls_ = 0;
}

namespace {
// The comparisons are strict, so boxes that merely share an edge do not overlap and panels laid
// side by side can still share a run.
bool overlaps(Vec2 aMin, Vec2 aMax, Vec2 bMin, Vec2 bMax) {
    return aMin.x < bMax.x && bMin.x < aMax.x && aMin.y < bMax.y && bMin.y < aMax.y;
}
} // namespace

void UiBatcher::quad(Vec2 mn, Vec2 mx, Vec2 uv0, Vec2 uv1, Color c, uint32_t texture, bool coverage) {
    if (texture == 0) {
        // A plain quad reads one white texel: the glyph array's white layer when there is
        // an array (so panels and text share runs), else the white texture.
        const bool added = !glyphLayers_.empty() ? add(mn, mx, Vec2(0), Vec2(0), c, kGlyphRun, false, 0, 2)
                                                 : add(mn, mx, Vec2(0), Vec2(0), c, kWhiteRun, false, 0, 0);
        // Lets quadAt() report the white texture whichever run the quad went into. When add()
        // drops the quad, back() would be an older quad or nothing at all, hence the check.
        if (added) quads_.back().plain = true;
        return;
    }
    add(mn, mx, uv0, uv1, c, texture, coverage, 0, 0);
}

// Chooses a run for the quad, widens that run's bounds and appends the vertices in queue order;
// end() moves them into run order later.
bool UiBatcher::add(Vec2 mn, Vec2 mx, Vec2 uv0, Vec2 uv1, Color c, uint32_t texture, bool coverage, uint8_t layer, uint8_t sideLog2) {
    if (c.a <= 0.0f || mx.x <= mn.x || mx.y <= mn.y) return false;
    // Adding 0.5 before the cast rounds to the nearest byte: 0.5 becomes 128, and values outside
    // 0..1 are clamped first.
    auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const uint8_t r = byte(c.r), g = byte(c.g), b = byte(c.b), a = byte(c.a);
    // A quad joins the last run of its texture that nothing queued since overlaps (the
    // order of quads that do not overlap does not change the picture). Glyphs of every size
    // and plain quads share one run texture, the glyph array.
    int into = -1;
    if (!batches_.empty()) {
        const int last = int(batches_.size()) - 1;
        if (batches_[size_t(last)].texture == texture && batches_[size_t(last)].coverage == coverage) {
            into = last;
        } else {
            // An inside-out box stands for empty, so the first min and max below take over the
            // run's own bounds.
            Vec2 laterMin(1e30f), laterMax(-1e30f);
            // Walks back from the newest run, growing one box around the runs passed over. For
            // runs A, B and a new quad for A, the quad joins A if it misses B's box; otherwise it
            // would be drawn beneath B, so a new run is opened. A matching run is tested before
            // its own bounds count, since the quad is drawn after that run's contents anyway.
            for (int k = last; k >= 0 && k >= last - kLookBack; --k) {
                const Batch& bt = batches_[size_t(k)];
                if (bt.texture == texture && bt.coverage == coverage) {
                    into = k;
                    break;
                }
                laterMin = glm::min(laterMin, bt.min);
                laterMax = glm::max(laterMax, bt.max);
                // The test uses the joint box of all runs passed, so a quad in the gap between two
                // of them also stops the search. That costs a draw but never changes the order of
                // overlapping quads.
                if (overlaps(mn, mx, laterMin, laterMax)) break;
            }
        }
    }
    if (into < 0) {
        batches_.push_back(Batch{texture, coverage, mn, mx, 0, 0});
        into = int(batches_.size()) - 1;
    }
    Batch& bt = batches_[size_t(into)];
    bt.min = glm::min(bt.min, mn);
    bt.max = glm::max(bt.max, mx);
    bt.count += 6;
    // Entry i here describes vertices i * 6 to i * 6 + 5; quadAt() and end() rely on the two lists
    // growing together.
    quads_.push_back(QueuedQuad{texture, into, false});
    const uint8_t l = layer, k = sideLog2;
    // Two triangles sharing the diagonal from mn to mx. Corners 0 and 2 are the opposite ones that
    // quadAt() reads back.
    const Vertex q[6] = {{mn.x, mn.y, uv0.x, uv0.y, r, g, b, a, l, k, {}}, {mx.x, mn.y, uv1.x, uv0.y, r, g, b, a, l, k, {}},
                         {mx.x, mx.y, uv1.x, uv1.y, r, g, b, a, l, k, {}}, {mn.x, mn.y, uv0.x, uv0.y, r, g, b, a, l, k, {}},
                         {mx.x, mx.y, uv1.x, uv1.y, r, g, b, a, l, k, {}}, {mn.x, mx.y, uv0.x, uv1.y, r, g, b, a, l, k, {}}};
    vertices_.insert(vertices_.end(), q, q + 6);
    return true;
}

// Colours come back from bytes, so a queued 0.5 reads as 128 / 255, about 0.502. The run markers
// are translated into real texture names.
UiBatcher::Quad UiBatcher::quadAt(size_t i) const {
    const Vertex& a = vertices_[i * 6];
    const Vertex& b = vertices_[i * 6 + 2];
    const uint32_t texture = quads_[i].plain ? white_ : quads_[i].texture == kGlyphRun ? glyphArray_ : quads_[i].texture;
    return Quad{Vec2(a.x, a.y), Vec2(b.x, b.y), Color(a.r / 255.0f, a.g / 255.0f, a.b / 255.0f, a.a / 255.0f), texture};
}

void UiBatcher::end() {
    if (!program_.id() || vertices_.empty() || width_ <= 0 || height_ <= 0) return;
    // Read before anything is changed, so that the end of the function can put these switches and
    // the viewport back.
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE), blend = glIsEnabled(GL_BLEND),
                    scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of one: drawing 0.5 over an alpha of 0 stores 0.5, where the
    // colour factor would store 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width_, height_);

    // The quads in the order of their runs.
    int first = 0;
    // Each run starts where the previous one ends: counts of 12, 6 and 18 give starts of 0, 12 and
    // 18.
    for (Batch& b : batches_) {
        b.first = first;
        first += b.count;
    }
    ordered_.resize(vertices_.size());
    cursor_.resize(batches_.size());
    for (size_t k = 0; k < batches_.size(); ++k) cursor_[k] = batches_[k].first;
    // Copies each quad to its run's next free slot. Quads are visited in queue order, so
    // overlapping quads within one run keep their order.
    for (size_t i = 0; i < quads_.size(); ++i) {
        int& at = cursor_[size_t(quads_[i].batch)];
        std::copy_n(vertices_.begin() + long(i * 6), 6, ordered_.begin() + at);
        at += 6;
    }

    // Has to precede the uArraySide uniform, as it may change arraySide_, and the bind on unit 1,
    // as it creates the texture and leaves the array target unbound.
    uploadGlyphArray();
    glUseProgram(glyphProgram_.id());
    glUniform2f(glyphProgram_.uniform("uScreen"), float(width_), float(height_));
    glUniform1f(glyphProgram_.uniform("uArraySide"), float(arraySide_));
    // The array sampler reads unit 1 and the plain sampler unit 0, so switching programs between
    // runs needs no rebinding of the array.
    glUniform1i(glyphProgram_.uniform("uGlyphs"), 1);
    glUseProgram(program_.id());
    glUniform2f(uScreen_, float(width_), float(height_));
    glUniform1i(uTexture_, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, glyphArray_);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ordered_.size() * sizeof(Vertex)), ordered_.data(), GL_STREAM_DRAW);
    // Matches program_, which is current at this point; the loop changes program only where glyph
    // and other runs meet.
    bool glyphs = false;
    for (const Batch& b : batches_) {
        if ((b.texture == kGlyphRun) != glyphs) {
            glyphs = b.texture == kGlyphRun;
            glUseProgram(glyphs ? glyphProgram_.id() : program_.id());
        }
        if (!glyphs) {
            glBindTexture(GL_TEXTURE_2D, b.texture == kWhiteRun ? white_ : b.texture);
            glUniform1i(uCoverage_, b.coverage ? 1 : 0);
        }
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++drawCalls_;
    }
    glBindVertexArray(0);
    // Clears both units and leaves unit 0 active.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);

    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    if (!blend) glDisable(GL_BLEND);
}

} // namespace engine
