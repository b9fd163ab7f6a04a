/*
 * Draws every enabled camera of a World with OpenGL into an off-screen frame, which can then be
 * copied to the window or read back as an image. For each frame, renderFrame gathers the light,
 * fog, sky, water and skinned poses once and then runs renderCamera per camera: collect culls and
 * groups renderers into instanced batches, upload puts their instances into one shared buffer, and
 * the draws follow as shadow map, opaque meshes, water, sky, see-through meshes and effects. The
 * bind helpers remember what is bound to skip repeated GL calls, so code that binds directly has
 * to mark the remembered value unknown (~0u). GL objects are mostly made on first use, and lit
 * shader builds are compiled per combination of features when a draw first asks for them.
 */
#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "engine/core/GameTime.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectSource.h"
#include "engine/render/GlowSprite.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshIndexing.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shaders.h"
#include "engine/render/Skin.h"
#include "engine/render/Sky.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/WaterSurface.h"

namespace engine {

namespace {

// Texture units of the lit shader (the sky and the water sample unit 0).
constexpr int kUnitMain = 0, kUnitEmission = 1, kUnitDetail = 2, kUnitShadow = 3, kUnitJoints = 4, kUnitNormal = 5;

// Points p with dot(n, p) + d >= 0 are on the kept side. boxVisible relies on this sign.
struct Plane {
    Vec3 n;
    float d;
};

/// The six planes of a view-projection matrix (normals point inward).
void frustumPlanes(const Mat4& m, Plane out[6]) {
    // glm stores columns, so m[c][i] over c picks out row i. Clip coordinates are the dot products
    // of these rows with the point.
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // A point is inside when -w <= x, y, z <= w, so each plane is the fourth row plus or minus
    // another one: x >= -w becomes (r3 + r0) · p >= 0. The order is left, right, bottom, top,
    // near, far.
    const Vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        // Dividing by the normal's length makes d a distance in world units. The sign test alone
        // would work without it.
        const float len = glm::length(Vec3(p[i]));
        out[i] = {Vec3(p[i]) / len, p[i].w / len};
    }
}

// Tests a box against each plane by its corner farthest along the inward normal. The answer errs
// towards visible: a box beyond a corner of the frustum can pass, but one that touches the inside
// is not rejected.
bool boxVisible(const Plane planes[6], const Bounds& b) {
    const Vec3 c = b.center(), e = b.extents();
    for (int i = 0; i < 6; ++i) {
        const Vec3& n = planes[i].n;
        // The box's half-size measured along the normal. For n = (1, 0, 0), d = 0 and e.x = 1, a
        // centre at x = -0.5 gives -0.5 + 1 = 0.5 and passes, while x = -1.5 gives -0.5 and the
        // box is culled.
        const float r = e.x * std::abs(n.x) + e.y * std::abs(n.y) + e.z * std::abs(n.z);
        if (glm::dot(n, c) + planes[i].d + r < 0) return false;
    }
    return true;
}

/// A shader source with `defines` after its first line ("#line 2" keeps the compiler's line
/// numbers those of the source).
std::string withDefines(std::string_view source, const std::string& defines) {
    // GLSL wants #version ahead of everything but comments and blanks, so the defines go after the
    // first line. A source with no newline gives npos + 1 = 0, which would put the defines in
    // front of it.
    const size_t firstLine = source.find('\n') + 1;
    std::string out(source.substr(0, firstLine));
    out += defines;
    out += "#line 2\n";
    out += source.substr(firstLine);
    return out;
}

// Linear blend of all four channels, alpha included. t is not clamped here; the trail code clamps
// it before calling.
Color mix(const Color& a, const Color& b, float t) {
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

// Writes to the program in use, so the right one must be bound first. GL ignores a location of -1,
// which lets callers set uniforms that a build has optimised away.
void setVec3(GLint loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }
Vec3 rgb(const Color& c) { return Vec3(c.r, c.g, c.b); }

} // namespace

// Builds the fixed shaders and the objects whose size does not depend on the window. If a shader
// fails, ready_ stays false and the constructor leaves early; renderFrame then still clears the
// frame to black but draws no camera.
GlRenderer::GlRenderer() {
    std::string error;
    // The && chain stops at the first failure, so `error` holds the message of the shader that
    // broke.
    ready_ = shadow_.build("shadow", shaders::kShadowVertex, shaders::kShadowFragment, error) &&
             effect_.build("effect", shaders::kEffectVertex, shaders::kEffectFragment, error) &&
             sky_.build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error) &&
             water_.build("water", shaders::kWaterVertex, shaders::kWaterFragment, error);
    // Three skinned shadow builds for 1, 2 and 4 joints per vertex (1 << k). drawBatches picks
    // index 0, 1 or 2 from the mesh's skinJoints.
    for (int k = 0; k < 3 && ready_; ++k)
        ready_ = shadowSkinned_[k].build("shadow skinned", withDefines(shaders::kShadowVertex, "#define SKINNED\n#define SKIN_JOINTS " + std::to_string(1 << k) + "\n"),
                                         shaders::kShadowFragment, error);
    if (!ready_) {
        Log::write(error);
        return;
    }
    // The plainest lit build now, so that a broken lit shader shows at once; the others when
    // a draw first needs them.
    RenderSystem::Stats none;
    ready_ = useLit(0, none);
    glUseProgram(0);
    // useLit recorded its program as bound, but the line above unbound it directly. Without this
    // reset, a later useProgram for the same id would skip the real bind.
    boundProgram_ = ~0u;
    if (!ready_) return;
    // A sampler's unit is stored in its program, so setting it once here lasts for the program's
    // life. glUniform1i acts on the program in use, hence the bind before each.
    for (auto& p : shadowSkinned_) {
        glUseProgram(p.id());
        glUniform1i(p.uniform("uJointTex"), kUnitJoints);
    }
    glUseProgram(0);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // These are the names Mesa's software rasterisers report. The flag turns on the split draws
    // and early flushes of drawBatches and handOver. The null test comes first because glGetString
    // can return null on an error.
    softwareRaster_ = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
    glGenTextures(1, &jointTex_);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // The joint texture can grow in height up to this many lines; uploadJoints works out its
    // capacity from it.
    maxJointTexLines_ = std::max(int(maxSize), 1);
    glGenBuffers(1, &instanceVbo_);
    // This vertex array gets no attributes. Core profile still needs one bound for glDrawArrays,
    // and drawSky uses it for that.
    glGenVertexArrays(1, &skyVao_);
    glGenVertexArrays(1, &effectVao_);
    glGenBuffers(1, &effectVbo_);
    glBindVertexArray(effectVao_);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
    glEnableVertexAttribArray(0);
    // The pointer call records the buffer bound at this moment in the vertex array. drawEffects
    // can later give effectVbo_ new storage without setting the attributes again, because the
    // buffer's name stays the same.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), (void*)offsetof(EffectVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), (void*)offsetof(EffectVertex, color));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), (void*)offsetof(EffectVertex, uv));
    glBindVertexArray(0);
}

// Frees the GL objects made here, which needs their context to be current. After abandon nothing
// is freed through GL.
GlRenderer::~GlRenderer() {
    if (abandoned_) return;
    for (auto& [mesh, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        // A mesh without colours, skin or tangents leaves those names at zero, and glDeleteBuffers
        // ignores zeros, so all five can be passed regardless.
        const GLuint meshBuffers[] = {g.vbo, g.ebo, g.colorVbo, g.skinVbo, g.tangentVbo};
        glDeleteBuffers(5, meshBuffers);
    }
    const GLuint buffers[] = {instanceVbo_, effectVbo_};
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &effectVao_);
    glDeleteVertexArrays(1, &skyVao_);
    const GLuint skyTextures[] = {cloudTex_, waveTex_};
    glDeleteTextures(2, skyTextures);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (jointTex_) glDeleteTextures(1, &jointTex_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (frameFbo_) glDeleteFramebuffers(1, &frameFbo_);
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    const GLuint rbs[] = {frameColor_, frameDepth_, sceneColor_, sceneDepth_};
    glDeleteRenderbuffers(4, rbs);
}

// Lets go of every GL name without a GL call, for when the context is already gone. The shader
// programs are told too, so that their own destructors do not try to delete anything.
void GlRenderer::abandon() {
    abandoned_ = true;
    meshes_.clear();
    instanceVbo_ = effectVbo_ = effectVao_ = shadowTex_ = shadowFbo_ = jointTex_ = 0;
    skyVao_ = cloudTex_ = waveTex_ = 0;
    frameFbo_ = frameColor_ = frameDepth_ = 0;
    sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
    for (auto& b : litBuilds_)
        if (b.program) b.program->abandon();
    shadow_.abandon();
    for (auto& p : shadowSkinned_) p.abandon();
    effect_.abandon();
    sky_.abandon();
    water_.abandon();
}

// --- binds ------------------------------------------------------------------------------

void GlRenderer::forgetBindings() {
    // ~0u and -1 match no value that is bound in practice, so the next call of each bind helper
    // goes through to GL. Call this after any code that changed bindings behind the helpers' back.
    boundProgram_ = boundVao_ = boundFbo_ = ~0u;
    for (auto& t : boundTex_) t = ~0u;
    activeUnit_ = -1;
    materialApplied_ = false;
}

void GlRenderer::useProgram(uint32_t p, RenderSystem::Stats& s) {
    if (p == boundProgram_) return;
    glUseProgram(p);
    boundProgram_ = p;
    // Material uniforms belong to a program, so what was applied to the previous one says nothing
    // about this one. applyMaterial has to write them again.
    materialApplied_ = false;
    ++s.stateChanges;
}

void GlRenderer::bindVao(uint32_t v, RenderSystem::Stats& s) {
    if (v == boundVao_) return;
    glBindVertexArray(v);
    boundVao_ = v;
    ++s.stateChanges;
}

// Binds a 2D texture to a unit through the remembered state. When the texture is already there it
// returns without selecting the unit, so a caller about to upload cannot count on `unit` being
// active unless the bind really happened.
void GlRenderer::bindTexture(int unit, uint32_t t, RenderSystem::Stats& s) {
    if (boundTex_[unit] == t) return;
    if (activeUnit_ != unit) {
        glActiveTexture(GL_TEXTURE0 + GLenum(unit));
        activeUnit_ = unit;
    }
    glBindTexture(GL_TEXTURE_2D, t);
    boundTex_[unit] = t;
    ++s.stateChanges;
}

// GL_FRAMEBUFFER sets both the read and the draw binding, and boundFbo_ stands for the pair. Code
// that binds the two apart for a blit resets boundFbo_ afterwards.
void GlRenderer::bindFramebuffer(uint32_t f, RenderSystem::Stats& s) {
    if (f == boundFbo_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, f);
    boundFbo_ = f;
    ++s.stateChanges;
}

// On a software rasteriser, counts submitted triangles and flushes when kHandOverTriangles is
// reached, so that drawing can begin while the rest of the frame is still being recorded. The
// count runs on across batches and cameras and restarts with each frame.
void GlRenderer::handOver(int triangles) {
    if (!softwareRaster_) return;
    trianglesHeld_ += triangles;
    if (trianglesHeld_ < kHandOverTriangles) return;
    glFlush();
    trianglesHeld_ = 0;
}

// --- buffers ----------------------------------------------------------------------------

GlRenderer::GpuMesh& GlRenderer::gpuMesh(const Mesh* mesh) {
    // Meshes are found by address and their data is read just once, on the first draw. What
    // happens to the mesh's vectors after that does not reach the GPU.
    auto it = meshes_.find(mesh);
    if (it != meshes_.end()) return it->second;
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    // The vertex array was bound directly and 0 is bound at the end, so the remembered value is
    // made unknown. Callers therefore call gpuMesh before bindVao.
    boundVao_ = ~0u;
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(Vertex)), mesh->vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
    // The list needs one entry for each vertex; with fewer, the GPU would read past the end of the
    // buffer. Otherwise attribute 11 stays disabled. The skin and tangent lists below are held to
    // the same rule.
    if (!mesh->colors.empty() && mesh->colors.size() == mesh->vertices.size()) {
        glGenBuffers(1, &g.colorVbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.colorVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->colors.size() * sizeof(Color)), mesh->colors.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(11);
        glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, sizeof(Color), nullptr);
    }
    if (!mesh->skin.empty() && mesh->skin.size() == mesh->vertices.size()) {
        glGenBuffers(1, &g.skinVbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.skinVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->skin.size() * sizeof(VertexSkin)), mesh->skin.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(12);
        glVertexAttribIPointer(12, 4, GL_UNSIGNED_SHORT, sizeof(VertexSkin), (void*)offsetof(VertexSkin, joints));
        glEnableVertexAttribArray(13);
        glVertexAttribPointer(13, 4, GL_FLOAT, GL_FALSE, sizeof(VertexSkin), (void*)offsetof(VertexSkin, weights));
        glEnableVertexAttribArray(14);
        // Attribute 14 is the instance's place in the joint texture, so it advances once per
        // instance and not per vertex. Its pointer is set by setInstancePointers.
        glVertexAttribDivisor(14, 1);
        // Finds how many weight slots the mesh really uses, so the cheapest skinning shader can be
        // chosen. The inner loop looks just at slots beyond the current maximum: weights {0.6,
        // 0.4, 0, 0} stop at k = 1 and give 2, and later vertices then test slots 3 and 2 alone.
        g.skinJoints = 1;
        for (const VertexSkin& v : mesh->skin)
            for (int k = 3; k >= g.skinJoints; --k)
                if (v.weights[k] != 0) {
                    g.skinJoints = k + 1;
                    break;
                }
        // Shader builds exist for 1, 2 and 4 joints, so 3 goes up to 4.
        if (g.skinJoints == 3) g.skinJoints = 4;
    }
    if (!mesh->tangents.empty() && mesh->tangents.size() == mesh->vertices.size()) {
        glGenBuffers(1, &g.tangentVbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.tangentVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->tangents.size() * sizeof(Vec4)), mesh->tangents.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(15);
        glVertexAttribPointer(15, 4, GL_FLOAT, GL_FALSE, sizeof(Vec4), nullptr);
    }
    // The drawn triangles in vertex-cache order, then the shadow pass's own (welded,
    // simplified) list in the same buffer.
    const std::vector<uint32_t> drawn = MeshIndexing::forDrawing(*mesh), caster = MeshIndexing::forCasting(*mesh, kCasterError);
    // The element buffer binding is part of the vertex array, so this has to happen while g.vao is
    // bound. It is then in place whenever the array is bound for drawing.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr((drawn.size() + caster.size()) * sizeof(uint32_t)), nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(drawn.size() * sizeof(uint32_t)), drawn.data());
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(drawn.size() * sizeof(uint32_t)), GLsizeiptr(caster.size() * sizeof(uint32_t)), caster.data());
    // Counted in indices, not bytes; drawBatches multiplies by the index size. With 300 drawn
    // indices the casters start at index 300, byte 1200.
    g.casterFirst = int(drawn.size());
    g.casterCount = int(caster.size());
    // Attributes 3 to 6 are the model matrix's columns, 7 to 9 the normal matrix's and 10 the
    // colour. A divisor of 1 makes each advance once per instance. Their pointers are set before
    // each draw because the offset into the shared buffer differs.
    for (GLuint a = 3; a <= 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    g.indexCount = int(drawn.size());
    return meshes_.emplace(mesh, g).first->second;
}

// Keeps the frame's buffer at the asked size. New storage has undefined contents, so hasFrame_ is
// cleared and readFrame refuses until a frame has been drawn into it.
void GlRenderer::ensureFrameBuffer(int width, int height) {
    if (frameFbo_ && width == frameW_ && height == frameH_) return;
    sizeTarget(frameFbo_, frameColor_, frameDepth_, width, height);
    frameW_ = width;
    frameH_ = height;
    hasFrame_ = false;
}

// Makes the framebuffer and its two renderbuffers on the first call and afterwards just gives them
// storage of the new size. The names come in by reference, so the frame and the scaled scene share
// this code, and zero means not made yet.
void GlRenderer::sizeTarget(uint32_t& fbo, uint32_t& colour, uint32_t& depth, int width, int height) {
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colour);
        glGenRenderbuffers(1, &depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    boundFbo_ = ~0u;
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
}

void GlRenderer::setShadowQuality(int size, bool filtered) {
    // Clamped before the comparison, so asking for 8192 again and again settles at 4096 and does
    // not remake the map each time.
    size = std::clamp(size, 128, 4096);
    if (size == shadowMapSize_ && filtered == shadowFiltered_) return;
    shadowMapSize_ = size;
    shadowFiltered_ = filtered;
    // Made again at the new size when next drawn.
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    shadowTex_ = shadowFbo_ = 0;
    // Deleting a bound object sets its binding back to 0, and GL may hand the same name out again.
    // A remembered name could then match a new texture that is not bound.
    forgetBindings();
}

void GlRenderer::ensureShadowMap() {
    // shadowFbo_ stands for the texture as well: both are made here and setShadowQuality zeroes
    // both.
    if (shadowFbo_) return;
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize_, shadowMapSize_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear filtering on a compare texture gives 2x2 percentage-closer filtering for free
    // on a GPU; a software rasteriser pays four lookups for it, so a low tier takes one.
    const GLint filter = shadowFiltered_ ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes lookups return the result of a depth comparison: 1 where the reference depth is less
    // than or equal to the stored one, meaning that no caster is nearer the light.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // There is no colour attachment. Turning off the draw and read buffers keeps a depth-only
    // framebuffer complete on desktop GL versions that check them.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    boundFbo_ = ~0u;
    // The texture was bound to whichever unit was active, so the remembered value of every unit is
    // dropped.
    for (auto& t : boundTex_) t = ~0u;
}

// --- the frame ----------------------------------------------------------------------------

void GlRenderer::ensureSceneBuffer(int width, int height) {
    // Unlike ensureFrameBuffer this does not touch hasFrame_, because readFrame takes its pixels
    // from the frame and not from this buffer.
    if (sceneFbo_ && width == sceneW_ && height == sceneH_) return;
    sizeTarget(sceneFbo_, sceneColor_, sceneDepth_, width, height);
    sceneW_ = width;
    sceneH_ = height;
}

// Draws one frame of the world and leaves it in frameFbo_. What all cameras share is gathered
// first, since renderCamera reads it from members. At the end the GL state is reset to plain
// values and the frame is left bound for the overlays.
void GlRenderer::renderFrame(World& world, int width, int height, float renderScale, RenderSystem::Stats& stats) {
    ensureFrameBuffer(width, height);
    // Below full scale the screen cameras draw into a smaller buffer, stretched onto the
    // frame afterwards; the overlays (the UI) then draw on the frame at its full size.
    const float scale = std::clamp(renderScale, kMinRenderScale, 1.0f);
    // A scale within a thousandth of 1 counts as full size, which saves the extra buffer and the
    // stretch.
    const bool scaled = scale < 0.999f;
    // Rounded and kept to at least one pixel: at a scale of 0.75 a 1280 x 720 frame draws its
    // scene at 960 x 540.
    const int sceneW = scaled ? std::max(1, int(std::lround(float(width) * scale))) : width;
    const int sceneH = scaled ? std::max(1, int(std::lround(float(height) * scale))) : height;
    if (scaled) ensureSceneBuffer(sceneW, sceneH);
    const uint32_t sceneFbo = scaled ? sceneFbo_ : frameFbo_;
    trianglesHeld_ = 0; // the last frame ended with everything handed over
    // The overlays of the last frame (UI, ImGui) left their own GL state behind.
    forgetBindings();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    // The scene's light and look for every camera of this frame.
    lighting_ = Lighting{};
    Light* light = nullptr;
    // The first enabled light that findAll lists lights the whole scene; further ones have no
    // effect. With none, the defaults of Lighting stay.
    world.findAll(lights_);
    for (Light* l : lights_)
        if (l->enabled()) {
            light = l;
            break;
        }
    if (light) {
        lighting_.direction = glm::normalize(light->direction());
        lighting_.color = rgb(light->color) * light->intensity;
        // A strength of zero would leave no visible shadow, so the whole shadow pass is skipped
        // for it.
        lighting_.shadows = light->shadows && light->shadowStrength > 0;
        lighting_.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
        // shadowMatrix builds its box from this distance. The floor of one metre keeps the
        // projection from dividing by zero.
        lighting_.shadowDistance = std::max(light->shadowDistance, 1.0f);
    }
    // As with the light, the first enabled settings component wins, and the defaults stay when
    // there is none.
    world.findAll(settings_);
    for (RenderSettings* s : settings_)
        if (s->enabled()) {
            lighting_.ambient = rgb(s->ambientColor);
            lighting_.fog = s->fog;
            lighting_.fogColor = rgb(s->fogColor);
            lighting_.fogStart = s->fogStart;
            lighting_.fogEnd = s->fogEnd;
            lighting_.fogHeight = s->fogHeight;
            lighting_.fogHeightDensity = std::max(s->fogHeightDensity, 0.0f);
            lighting_.flash = glm::max(rgb(s->flash), Vec3(0));
            break;
        }
    // A lightning flash lights the whole scene for a moment: the sun and the ambient both.
    lighting_.color += lighting_.flash;
    // Added after both loops, so it comes on top of whatever light and ambient were found, even
    // when the scene has no light.
    lighting_.ambient += lighting_.flash;
    world.findAll(skies_);
    skyOfFrame_ = nullptr;
    for (Sky* s : skies_)
        if (s->enabled()) {
            skyOfFrame_ = s;
            break;
        }
    // The renderers of water surfaces draw with the water shader, not as meshes.
    world.findAll(waters_);
    // Sorted by address below because collect looks each renderer's object up with a binary
    // search. Disabled surfaces are left out, so their meshes draw as ordinary ones.
    waterObjects_.clear();
    for (WaterSurface* w : waters_)
        if (w->enabled()) waterObjects_.push_back(&w->object());
    std::sort(waterObjects_.begin(), waterObjects_.end());

    // Skinned meshes take this frame's pose once, for every camera and the shadow map.
    if (ready_) uploadJoints(world, stats);

    world.findAll(cameras_);
    std::vector<Camera*>& cameras = cameras_;
    cameras.erase(std::remove_if(cameras.begin(), cameras.end(), [](const Camera* c) { return !c->enabled(); }), cameras.end());
    // Texture cameras first, so that a screen camera sees this frame's minimap; then by
    // depth. An insertion sort: stable, and a handful of cameras need no heap buffer.
    auto before = [](const Camera* a, const Camera* b) {
        // The texture test outranks depth: a texture camera of depth 5 still runs before a screen
        // camera of depth -1.
        const bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        if (ta != tb) return ta;
        return a->depth < b->depth;
    };
    for (size_t i = 1; i < cameras.size(); ++i)
        for (size_t j = i; j > 0 && before(cameras[j], cameras[j - 1]); --j) std::swap(cameras[j], cameras[j - 1]);

    // Set by the first screen camera. The whole target is cleared once, and later cameras clear no
    // more than their own rectangle, as their clearFlags ask.
    bool screenCleared = false;
    for (Camera* c : cameras) {
        if (c->targetTexture) {
            Texture& t = *c->targetTexture;
            if (!t.isRenderTarget() || !ready_) continue;
            // The result is not used: the call is there for its effect, and it comes ahead of the
            // read of glFramebuffer_.
            t.glTexture();
            renderCamera(world, *c, t.glFramebuffer_, t.width(), t.height(), false, stats);
        } else {
            if (!screenCleared) {
                // Whatever no camera covers is black, not last frame's leftovers.
                bindFramebuffer(sceneFbo, stats);
                glViewport(0, 0, sceneW, sceneH);
                glClearColor(0, 0, 0, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                screenCleared = true;
            }
            if (ready_) renderCamera(world, *c, sceneFbo, sceneW, sceneH, true, stats);
        }
    }
    // With no screen camera the scaled buffer holds nothing of this frame, so the full-size frame
    // is cleared directly and the stretch is skipped.
    if (!screenCleared) {
        bindFramebuffer(frameFbo_, stats);
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    } else if (scaled) {
        // The 3D view stretched onto the whole frame, filtered. The frame's depth is not
        // needed after it: the overlays draw without a depth test.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo_);
        glBlitFramebuffer(0, 0, sceneW, sceneH, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        // Read and draw are now bound to different framebuffers, which one remembered value cannot
        // express.
        boundFbo_ = ~0u;
    }

    // A plain state for the overlay passes.
    bindFramebuffer(frameFbo_, stats);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // These calls go round the bind helpers, so forgetBindings follows them. The overlays will
    // change GL state as well.
    glBindVertexArray(0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    forgetBindings();
    hasFrame_ = true;
}

// Poses the enabled skinned renderers and packs their joint rows into one float texture, noting in
// jointSlots_ where each one's rows begin. It must run before collect, which draws a skinned mesh
// only if it has a slot.
void GlRenderer::uploadJoints(World& world, RenderSystem::Stats& stats) {
    jointData_.clear();
    jointSlots_.clear();
    // Counted in texels, for the tallest texture allowed and not for its present height.
    const size_t capacity = size_t(kJointTexelsPerLine) * size_t(maxJointTexLines_);
    world.findAll(skinned_);
    for (SkinnedMeshRenderer* r : skinned_) {
        // A renderer whose pose fails gets no slot, so jointBase answers -1 and collect leaves it
        // out.
        if (!r->enabled() || !r->updatePose()) continue;
        const auto& rows = r->jointRows();
        // Four floats make one texel. If 240 floats are already packed, this renderer starts at
        // texel 60, and 120 floats of its own fill texels 60 to 89.
        const size_t first = jointData_.size() / 4;
        if (first + rows.size() / 4 > capacity) {
            if (!jointTexFullReported_)
                Log::write("renderer: more skinned joints this frame than the joint texture holds; the rest are not drawn");
            // Kept for the renderer's life, so a crowd that stays too large writes a single line
            // to the log and not one per frame.
            jointTexFullReported_ = true;
            break;
        }
        jointData_.insert(jointData_.end(), rows.begin(), rows.end());
        jointSlots_.emplace_back(r, int(first));
    }
    // Ordered by address for the binary search in jointBase.
    std::sort(jointSlots_.begin(), jointSlots_.end());
    if (jointSlots_.empty()) return;
    const size_t texels = jointData_.size() / 4;
    // Rounded up to whole lines, since the upload is a full rectangle: if a line held 1024 texels,
    // 1500 texels would take 2 lines. The resize below pads the last line with zeros, so GL does
    // not read beyond the vector.
    const int lines = int((texels + kJointTexelsPerLine - 1) / kJointTexelsPerLine);
    jointData_.resize(size_t(lines) * kJointTexelsPerLine * 4, 0.0f);
    // renderFrame cleared the remembered bindings just before, so this really binds and leaves
    // kUnitJoints active. The glTexImage2D and glTexSubImage2D calls below act on that unit's
    // texture.
    bindTexture(kUnitJoints, jointTex_, stats);
    if (lines > jointTexLines_) {
        // Grown by doubling, so a crowd that grows does not reallocate every frame.
        jointTexLines_ = std::min(std::max(lines, jointTexLines_ * 2), maxJointTexLines_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kJointTexelsPerLine, jointTexLines_, 0, GL_RGBA, GL_FLOAT, nullptr);
        // Float textures are not filtered in GLES 3.0; texelFetch reads them whole anyway.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kJointTexelsPerLine, lines, GL_RGBA, GL_FLOAT, jointData_.data());
}

// First texel of the renderer's joint rows, or -1 when it was not posed this frame. It is valid
// after uploadJoints has sorted the slots, until the next frame refills them.
int GlRenderer::jointBase(const SkinnedMeshRenderer* r) const {
    auto it = std::lower_bound(jointSlots_.begin(), jointSlots_.end(), r,
                               [](const std::pair<const SkinnedMeshRenderer*, int>& s, const SkinnedMeshRenderer* k) { return s.first < k; });
    return it != jointSlots_.end() && it->first == r ? it->second : -1;
}

void GlRenderer::renderCamera(World& world, Camera& camera, uint32_t framebuffer, int targetW, int targetH, bool isScreen,
                              RenderSystem::Stats& stats) {
    // The camera's viewport applies to the screen only; a camera with a texture fills all of it.
    // On a 1280 x 720 target, {0.5, 0, 0.5, 1} gives x = 640, w = 640, h = 720.
    const Vec4 vp = camera.viewport;
    int x = 0, y = 0, w = targetW, h = targetH;
    if (isScreen) {
        x = int(std::clamp(vp.x, 0.0f, 1.0f) * float(targetW));
        y = int(std::clamp(vp.y, 0.0f, 1.0f) * float(targetH));
        // At least one pixel each way, so the aspect below does not divide by zero.
        w = std::max(1, int(std::clamp(vp.z, 0.0f, 1.0f) * float(targetW)));
        h = std::max(1, int(std::clamp(vp.w, 0.0f, 1.0f) * float(targetH)));
    }
    const float aspect = float(w) / float(h);

    View view;
    view.viewProj = camera.projectionMatrix(aspect) * camera.viewMatrix();
    const SceneObject& co = camera.object();
    view.position = co.position();
    view.forward = co.forward();
    view.right = co.right();
    view.up = co.up();
    view.cullingMask = camera.cullingMask;
    view.orthographic = camera.orthographic;
    // How many pixels one metre covers: everywhere in an orthographic view, at one metre's
    // distance in a perspective one. At 720 pixels, an orthographicSize of 5 gives 72, and a field
    // of view of 60 degrees gives 720 / (2 * tan 30°), about 624. The clamp keeps the tangent
    // above zero and finite.
    view.pixelsPerMetre = camera.orthographic
                              ? float(h) / (2 * std::max(camera.orthographicSize, 1e-3f))
                              : float(h) / (2 * std::tan(math::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) / 2));

    world.findAll(found_);
    // Filtered by layer here, so that the camera's collect and the shadow's work from one list. An
    // object on a layer this camera does not see casts no shadow in its view either.
    renderers_.clear();
    for (MeshRenderer* r : found_)
        if (r->enabled() && (view.cullingMask & (1 << r->object().layer()))) renderers_.push_back(r);
    const std::vector<MeshRenderer*>& renderers = renderers_;

    std::vector<Batch>& scene = sceneBatches_;
    std::vector<Batch>& casters = casterBatches_;
    const bool shadows = isScreen && lighting_.shadows;
    // Kept in a member because the shadow pass, the lit uniforms and drawBatches all read it and
    // must agree on it.
    if (shadows) lightViewProj_ = shadowMatrix(lighting_, view);
    collect(renderers, view, false, scene, &stats, shadows ? &lightViewProj_ : nullptr);
    if (shadows) {
        // Only the matrix is the light's, so culling uses the light's box. Position and
        // pixelsPerMetre stay the camera's, which makes a caster's level of detail follow its size
        // on the screen.
        View lightView = view;
        lightView.viewProj = lightViewProj_;
        collect(renderers, lightView, true, casters, nullptr, nullptr);
    } else {
        // Upload walks this list too, so instances of an earlier view would be sent again if they
        // stayed.
        for (Batch& b : casters) b.instances.clear();
    }
    // Water surfaces in view: one instance each, drawn with the water shader.
    {
        Plane planes[6];
        // Water is culled here by itself, since collect leaves out objects that carry an enabled
        // water surface.
        frustumPlanes(view.viewProj, planes);
        size_t used = 0;
        waterSurfaces_.clear();
        for (WaterSurface* ws : waters_) {
            if (!ws->enabled() || !(view.cullingMask & (1 << ws->object().layer()))) continue;
            const MeshRenderer* r = ws->object().component<MeshRenderer>();
            const Mesh* mesh = r && r->enabled() ? r->meshData() : nullptr;
            if (!mesh) continue;
            const Mat4 model = ws->object().localToWorld();
            if (!boxVisible(planes, mesh->bounds.transformed(model))) continue;
            if (used == waterBatches_.size()) waterBatches_.emplace_back();
            // waterBatches_[i] belongs to waterSurfaces_[i], and drawWater pairs them by index.
            // Both grow together, after the last test that can skip a surface.
            Batch& b = waterBatches_[used++];
            b.instances.clear();
            b.mesh = mesh;
            // Zero-filled, and just the model matrix is set: the normal matrix and the colour stay
            // zero for water.
            Instance inst{};
            std::memcpy(inst.model, &model[0][0], sizeof inst.model);
            b.instances.push_back(inst);
            waterSurfaces_.push_back(ws);
        }
        for (size_t i = used; i < waterBatches_.size(); ++i) waterBatches_[i].instances.clear();
    }
    // All three lists go into the instance buffer before the first draw. This sets each batch's
    // firstInstance, so it must come after collect, which sorts the batches.
    upload(scene, casters, waterBatches_);

    if (shadows) {
        ensureShadowMap();
        bindFramebuffer(shadowFbo_, stats);
        glViewport(0, 0, shadowMapSize_, shadowMapSize_);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Only the faces turned to the light: half the work for closed shapes, and a plane
        // lit from above still casts.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes stored depths slightly away from the light, more on slopes. Without it, rounding
        // would make lit surfaces shadow themselves in stripes.
        glPolygonOffset(2.0f, 4.0f);
        useProgram(shadow_.id(), stats);
        // Set here because drawBatches writes the matrix just when it changes program. With
        // shadow_ already bound, the plain casters would otherwise use the matrix of an earlier
        // view.
        glUniformMatrix4fv(shadow_.uniform("uLightViewProj"), 1, GL_FALSE, &lightViewProj_[0][0]);
        if (!jointSlots_.empty()) bindTexture(kUnitJoints, jointTex_, stats);
        drawBatches(casters, true, stats, -1);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    bindFramebuffer(framebuffer, stats);
    glViewport(x, y, w, h);
    if (camera.clearFlags != "nothing") {
        glEnable(GL_SCISSOR_TEST);
        // glClear does not heed the viewport but does heed the scissor, so this keeps the clear
        // inside the camera's own rectangle.
        glScissor(x, y, w, h);
        // A depth clear is masked like any other depth write, so writing has to be on.
        glDepthMask(GL_TRUE);
        // Anything other than "nothing" or "depth" takes the branch that clears both, not just
        // "color". The sky test further down does ask for "color" itself.
        if (camera.clearFlags == "depth") {
            glClear(GL_DEPTH_BUFFER_BIT);
        } else {
            const Color c = camera.clearColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
    }

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    const bool sceneFog = lighting_.fog;
    // Changed in place because the lit, water and effect shaders all read fog from lighting_. It
    // is put back at the end, so the next camera starts from the scene's own setting.
    lighting_.fog = sceneFog && camera.fog;
    // Each lit build takes this view's uniforms when it is first used for it.
    litView_ = view;
    litShadows_ = shadows;
    // A new stamp makes each lit build out of date. useLit writes the view's uniforms when it next
    // sees a build whose stamp differs.
    ++viewStamp_;
    // Binding 0 without shadows matters beyond tidiness: drawBatches reads boundTex_ for this unit
    // to decide whether a lit build may sample the map.
    bindTexture(kUnitShadow, shadows ? shadowTex_ : 0, stats);
    if (!jointSlots_.empty()) bindTexture(kUnitJoints, jointTex_, stats);
    drawBatches(scene, false, stats, 0);
    drawWater(view, stats);
    // The sky last of the opaque things: only the pixels left uncovered shade it. Cameras
    // that clear only depth draw over another camera's picture, so they leave the sky alone.
    if (isScreen && skyOfFrame_ && camera.clearFlags == "color") drawSky(camera, view, aspect, stats);
    // See-through meshes come after the sky, so they blend over it. They write no depth, and a sky
    // drawn later would cover them.
    drawBatches(scene, false, stats, 1);

    drawEffects(world, view, stats);
    lighting_.fog = sceneFog;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Culls the renderers against `view` and groups them into `out`: opaque ones sharing mesh,
// material and shader needs become one instanced batch, see-through ones a batch each. With
// forShadow it gathers casters and skips sorting. `shadowed` is the light's matrix when shadows
// are on, else null.
void GlRenderer::collect(const std::vector<MeshRenderer*>& renderers, const View& view, bool forShadow, std::vector<Batch>& out,
                         RenderSystem::Stats* stats, const Mat4* shadowed) {
    Plane planes[6], shadowPlanes[6];
    frustumPlanes(view.viewProj, planes);
    if (shadowed) frustumPlanes(*shadowed, shadowPlanes);
    // The batches of the last frame are reused, with their instance lists, so that a steady
    // frame allocates nothing; those left over stay empty (and are skipped).
    size_t used = 0;
    auto newBatch = [&]() -> Batch& {
        // Batches are referred to by index, since emplace_back can move them all. A reference from
        // newBatch is good only until the next call.
        if (used == out.size()) out.emplace_back();
        Batch& b = out[used];
        b.instances.clear();
        b.transparent = false;
        b.sequence = used++;
        return b;
    };
    batchIndex_.clear();
    for (MeshRenderer* r : renderers) {
        if (forShadow && !r->castShadows) continue;
        if (!waterObjects_.empty() && std::binary_search(waterObjects_.begin(), waterObjects_.end(), &r->object())) continue;
        const Mesh* mesh = r->meshData();
        if (!mesh) continue;
        // A skinned mesh is placed by its joints: its model matrix is the identity and its
        // box the one around its posed joints.
        const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(r);
        const int joints = skinned ? jointBase(skinned) : 0;
        // jointBase gives -1 for a renderer without a slot, while unskinned ones use 0.
        if (joints < 0) continue; // no pose this frame: a bone or the skin is missing
        const Mat4 model = skinned ? Mat4(1) : r->object().localToWorld();
        const Bounds box = skinned ? skinned->posedBounds() : mesh->bounds.transformed(model);
        if (!boxVisible(planes, box)) {
            if (stats) ++stats->objectsCulled;
            continue;
        }
        // Far away a sphere of 8 sides looks like one of 16, at a fraction of the vertex work.
        const float radius = glm::length(box.extents());
        const float pixels = view.orthographic ? radius * view.pixelsPerMetre
                                               : radius * view.pixelsPerMetre / std::max(glm::distance(view.position, box.center()), 1e-3f);
        // A mesh's own coarse version comes first, under its own threshold. Otherwise a primitive
        // of the same name at level 1 is tried, and the mesh is kept as it is when there is none.
        if (mesh->coarse && pixels < kCoarseModelBelowPixels) mesh = mesh->coarse.get();
        else if (pixels < kCoarseBelowPixels)
            if (const Mesh* coarse = Mesh::primitive(mesh->name, 1)) mesh = coarse;
        if (stats) ++stats->objectsDrawn;
        // Outside the light's box the shadow term is nothing (past its sides, beyond its far
        // end, or nearer the light than anything it holds), so such a receiver draws with the
        // build that does not sample the shadow map.
        const bool receives = r->receiveShadows && (!shadowed || boxVisible(shadowPlanes, box));
        const Material* material = r->material.get();
        const Color color = material ? material->color : r->color;
        // Casters are never treated as see-through, so they all go through the grouping below. For
        // a view, an alpha just short of 1 still counts as opaque.
        const bool transparent = !forShadow && color.a < 0.999f;
        Instance inst;
        std::memcpy(inst.model, &model[0][0], sizeof inst.model);
        // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
        // multiplies a normal's x by 0.5. A skinned mesh gets the identity, like its model matrix.
        const glm::mat3 normal = skinned ? glm::mat3(1) : glm::transpose(glm::inverse(glm::mat3(model)));
        std::memcpy(inst.normal, &normal[0][0], sizeof inst.normal);
        inst.color[0] = color.r;
        inst.color[1] = color.g;
        inst.color[2] = color.b;
        inst.color[3] = color.a;
        inst.jointBase = float(joints); // exact: the texture holds far fewer than 2^24 texels
        const Vec3 toBox = box.center() - view.position;
        // Squared, which is enough for ordering instances. The root is taken once per batch, where
        // distances are compared between groups.
        inst.distance2 = glm::dot(toBox, toBox);
        if (transparent) {
            // Each see-through renderer is its own draw so that they can go back to front.
            Batch& b = newBatch();
            b.mesh = mesh;
            b.material = material;
            b.receiveShadows = receives;
            b.transparent = true;
            b.skinned = skinned != nullptr;
            b.sortDistance = std::sqrt(inst.distance2);
            b.instances.push_back(inst);
            continue;
        }
        // What must match for two renderers to share a draw. The shadow pass ignores the material
        // and shadow receiving, since it writes nothing but depth, so one mesh in several
        // materials is a single caster batch.
        const BatchKey key = std::make_tuple(mesh, forShadow ? nullptr : material, forShadow || receives, skinned != nullptr);
        auto it = std::lower_bound(batchIndex_.begin(), batchIndex_.end(), key,
                                   [](const std::pair<BatchKey, size_t>& e, const BatchKey& k) { return e.first < k; });
        if (it == batchIndex_.end() || it->first != key) {
            Batch& b = newBatch();
            b.mesh = mesh;
            b.material = material;
            b.receiveShadows = receives;
            b.skinned = skinned != nullptr;
            // Inserted at the place lower_bound found, which keeps the index sorted for the next
            // search.
            it = batchIndex_.insert(it, {key, b.sequence});
        }
        out[it->second].instances.push_back(inst);
    }
    for (size_t i = used; i < out.size(); ++i) out[i].instances.clear();
    if (forShadow) return;
    // Opaque groups nearest first, and inside each group its instances nearest first, so the
    // depth test throws away hidden pixels before they are shaded (the fragment work is what
    // a software rasteriser spends its time on). Then the see-through ones, farthest first.
    for (size_t i = 0; i < used; ++i) {
        Batch& b = out[i];
        if (b.transparent) continue;
        std::sort(b.instances.begin(), b.instances.end(), [](const Instance& x, const Instance& y) { return x.distance2 < y.distance2; });
        // front() exists, because an opaque batch is made just before its first instance is added,
        // and after the sort it is the nearest one.
        b.sortDistance = std::sqrt(b.instances.front().distance2);
    }
    // With shadows, the opaque groups inside the light's box (the near ones) go before the
    // rest: still near to far, and with half the changes between the two shader builds.
    const bool split = shadowed != nullptr;
    // (Ties keep the order the groups were made in: a stable order without the buffer a
    // stable sort takes from the heap.)
    std::sort(out.begin(), out.begin() + long(used), [split](const Batch& a, const Batch& b) {
        // Opaque batches come before all see-through ones. The next test compares distance for two
        // see-through batches, and for two opaque ones whether they receive shadows, when that
        // split is on.
        if (a.transparent != b.transparent) return !a.transparent;
        if (a.transparent ? a.sortDistance != b.sortDistance : split && a.receiveShadows != b.receiveShadows)
            return a.transparent ? a.sortDistance > b.sortDistance : a.receiveShadows;
        if (!a.transparent && a.sortDistance != b.sortDistance) return a.sortDistance < b.sortDistance;
        // With std::sort, equal elements could land in either order from frame to frame. The
        // creation number settles ties.
        return a.sequence < b.sequence;
    });
}

// Lays the instances of three lists end to end in the one instance buffer and notes where each
// batch starts, in instances and not bytes.
void GlRenderer::upload(std::vector<Batch>& a, std::vector<Batch>& b, std::vector<Batch>& c) {
    instanceData_.clear();
    for (auto* list : {&a, &b, &c})
        for (auto& batch : *list) {
            batch.firstInstance = instanceData_.size();
            instanceData_.insert(instanceData_.end(), batch.instances.begin(), batch.instances.end());
        }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t bytes = instanceData_.size() * sizeof(Instance);
    // Growth at least doubles: with room for 1000 bytes, a need of 1100 makes it 2000. Either way
    // glBufferData without data asks for fresh storage, so the draws of an earlier camera can
    // finish with the old contents while this view is written.
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW); // orphan
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instanceData_.data());
}

// Sets the textures and uniforms of a material on the current lit build. useLit must have run
// first, since the uniforms are looked up in lit_. A null material means white-texture defaults:
// scale 1, offset 0, no emission.
void GlRenderer::applyMaterial(const Material* m, RenderSystem::Stats& stats) {
    // Comparing the pointer is enough only while the program stays the same; useProgram clears
    // materialApplied_ when it changes.
    if (materialApplied_ && appliedMaterial_ == m) return;
    appliedMaterial_ = m;
    materialApplied_ = true;
    auto st = [&](const char* uniform, const char* slot) {
        const int location = lit_->uniform(uniform);
        if (location < 0) return; // this build samples no such map
        const Vec2 s = m ? m->textureScale(slot) : Vec2(1, 1), o = m ? m->textureOffset(slot) : Vec2(0, 0);
        glUniform4f(location, s.x, s.y, o.x, o.y);
    };
    auto tex = [&](const char* slot) -> uint32_t {
        if (!m) return 0;
        auto t = m->texture(slot);
        return t ? t->glTexture() : 0;
    };
    const uint32_t main = tex("_MainTex"), emission = tex("_EmissionMap"), detail = tex("_DetailAlbedoMap");
    // With no texture, the unit keeps whatever it had. That does no harm, since drawBatches then
    // picks a build without the matching HAS_ define.
    if (main) bindTexture(kUnitMain, main, stats);
    if (emission) bindTexture(kUnitEmission, emission, stats);
    if (detail) bindTexture(kUnitDetail, detail, stats);
    st("uMainST", "_MainTex");
    st("uEmissionST", "_EmissionMap");
    st("uDetailST", "_DetailAlbedoMap");
    if (const int location = lit_->uniform("uNormalScale"); location >= 0) { // builds with NORMAL_MAP only
        bindTexture(kUnitNormal, tex("_NormalMap"), stats);
        st("uNormalST", "_NormalMap");
        glUniform1f(location, m ? m->normalScale : 1.0f);
    }
    const Color e = m ? m->emissionColor : Color(0, 0, 0, 1);
    setVec3(lit_->uniform("uEmissionColor"), rgb(e));
}

// Makes the lit build for a set of feature bits current, compiling it on first use. The bits are
// the index into litBuilds_. False means the build failed and the draw has to be skipped.
bool GlRenderer::useLit(unsigned features, RenderSystem::Stats& stats) {
    LitBuild& b = litBuilds_[features];
    // A failure is remembered, so a broken combination is compiled and logged once and not on
    // every draw.
    if (b.failed) return false;
    if (!b.program) {
        std::string error;
        auto program = std::make_unique<ShaderProgram>();
        std::string defines;
        if (features & kLitMain) defines += "#define HAS_MAIN\n";
        if (features & kLitEmission) defines += "#define HAS_EMISSION\n";
        if (features & kLitDetail) defines += "#define HAS_DETAIL\n";
        if (features & kLitUnlit) defines += "#define UNLIT\n";
        if (features & kLitShadows) defines += "#define SHADOWS\n";
        if (features & kLitVertexColor) defines += "#define VERTEX_COLOR\n";
        if (features & kLitSkinned) defines += "#define SKINNED\n";
        if (features & kLitNormalMap) defines += "#define NORMAL_MAP\n";
        if (features & kLitSkinJoints1) defines += "#define SKIN_JOINTS 1\n";
        if (features & kLitSkinJoints2) defines += "#define SKIN_JOINTS 2\n";
        if (!program->build("lit", withDefines(shaders::kLitVertex, defines), withDefines(shaders::kLitFragment, defines), error)) {
            Log::write(error);
            b.failed = true;
            return false;
        }
        glUseProgram(program->id());
        glUniform1i(program->uniform("uMainTex"), kUnitMain);
        glUniform1i(program->uniform("uEmissionMap"), kUnitEmission);
        glUniform1i(program->uniform("uDetailTex"), kUnitDetail);
        glUniform1i(program->uniform("uShadowMap"), kUnitShadow);
        glUniform1i(program->uniform("uJointTex"), kUnitJoints);
        glUniform1i(program->uniform("uNormalMap"), kUnitNormal);
        // glUseProgram was called directly above, so the remembered program is brought in line.
        // The useProgram further down then finds it bound and does nothing.
        boundProgram_ = program->id();
        materialApplied_ = false;
        b.program = std::move(program);
    }
    lit_ = b.program.get();
    useProgram(lit_->id(), stats);
    // The camera and light uniforms are written once per view and build, however often a draw
    // switches back to the build. GL keeps them in the program meanwhile.
    if (b.viewStamp != viewStamp_) {
        b.viewStamp = viewStamp_;
        glUniformMatrix4fv(lit_->uniform("uViewProj"), 1, GL_FALSE, &litView_.viewProj[0][0]);
        glUniformMatrix4fv(lit_->uniform("uLightViewProj"), 1, GL_FALSE, &lightViewProj_[0][0]);
        setLightingUniforms(lighting_, litView_, litShadows_);
    }
    return true;
}

// Writes the view's light, fog and camera to lit_, which has to be the program in use. Uniforms a
// build lacks have location -1 and are ignored.
void GlRenderer::setLightingUniforms(const Lighting& l, const View& view, bool shadowsOn) {
    setVec3(lit_->uniform("uLightDir"), l.direction);
    setVec3(lit_->uniform("uLightColor"), l.color);
    setVec3(lit_->uniform("uAmbient"), l.ambient);
    glUniform1f(lit_->uniform("uShadowStrength"), shadowsOn ? l.shadowStrength : 0.0f); // builds with SHADOWS only
    setVec3(lit_->uniform("uCameraPos"), view.position);
    setVec3(lit_->uniform("uCameraForward"), view.forward);
    setVec3(lit_->uniform("uFogColor"), l.fogColor);
    glUniform3f(lit_->uniform("uFog"), l.fogStart, l.fogEnd, l.fog ? 1.0f : 0.0f);
    glUniform2f(lit_->uniform("uHeightFog"), l.fogHeight, l.fogHeightDensity);
}

Mat4 GlRenderer::shadowMatrix(const Lighting& l, const View& view) const {
    // A square around the nearer part of the view, seen from the light, snapped to whole
    // shadow-map texels so that shadows do not crawl as the camera moves.
    const float r = l.shadowDistance * 0.5f;
    const Vec3 centre = view.position + view.forward * r;
    const Vec3 dir = glm::normalize(l.direction);
    // lookAt needs an up vector that is not parallel to the direction. For a light from nearly
    // straight above or below, z takes the place of y.
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const float back = r + 100; // casters up to 100 m beyond the square still throw shadows
    const Mat4 lightView = glm::lookAtLH(centre - dir * back, centre, up);
    // Depth runs from just in front of the light's eye to r beyond the centre. For a shadow
    // distance of 50 m, back is 125 and the far end 150.
    Mat4 proj = glm::orthoLH_NO(-r, r, -r, r, 0.1f, back + r);
    const Mat4 vpm = proj * lightView;
    // The world origin serves as a fixed reference point: if it falls on a whole texel, so do all
    // points a whole number of texels from it, wherever the camera stands.
    Vec4 origin = vpm * Vec4(0, 0, 0, 1);
    // Clip space runs from -1 to 1 over the whole map, so one unit is half the map's size in
    // texels.
    const float half = float(shadowMapSize_) * 0.5f;
    const Vec2 texel = Vec2(origin) * half;
    const Vec2 snapped = glm::round(texel);
    // An orthographic projection has w = 1, so adding to the fourth column shifts clip space
    // directly. With a 2048 map and the origin at texel 300.4, the shift is -0.4 / 1024.
    proj[3][0] += (snapped.x - texel.x) / half;
    proj[3][1] += (snapped.y - texel.y) / half;
    return proj * lightView;
}

// Draws the non-empty batches in their given order. `part` picks the opaque ones with 0, the
// see-through ones with 1 and both with -1. upload must have placed their instances first.
void GlRenderer::drawBatches(const std::vector<Batch>& batches, bool shadowPass, RenderSystem::Stats& stats, int part) {
    bool blending = false;
    for (const Batch& b : batches) {
        if (b.instances.empty() || (part >= 0 && b.transparent != (part == 1))) continue;
        GpuMesh& g = gpuMesh(b.mesh);
        if (!shadowPass) {
            if (b.transparent != blending) {
                blending = b.transparent;
                if (blending) {
                    glEnable(GL_BLEND);
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                    // See-through surfaces still test depth but do not write it, so one does not
                    // hide another that is drawn after it.
                    glDepthMask(GL_FALSE);
                } else {
                    glDisable(GL_BLEND);
                    glDepthMask(GL_TRUE);
                }
            }
            // Shadows apply only where the light casts them this frame.
            const Material* m = b.material;
            // Four joints add neither count bit, so such a build gets no SKIN_JOINTS define and
            // uses what the shader source does without it.
            const unsigned skinFeatures = !b.skinned ? 0u : kLitSkinned | (g.skinJoints == 1 ? kLitSkinJoints1 : g.skinJoints == 2 ? kLitSkinJoints2 : 0u);
            auto has = [&](const char* slot) {
                auto t = m ? m->texture(slot) : nullptr;
                // A texture without a GL name counts as missing. applyMaterial treats it the same
                // way, so the build and its bound textures agree.
                return t && t->glTexture();
            };
            // Collects one bit for each thing this draw needs, so pixels do not pay for the rest.
            // Shadows need a receiver, a view with shadows and a bound map; normal mapping needs
            // tangents and a lit material.
            const unsigned features = (has("_MainTex") ? kLitMain : 0u) | (has("_EmissionMap") ? kLitEmission : 0u) |
                                      (has("_DetailAlbedoMap") ? kLitDetail : 0u) | (m && m->unlit ? kLitUnlit : 0u) |
                                      (litShadows_ && b.receiveShadows && boundTex_[kUnitShadow] ? kLitShadows : 0u) |
                                      (!b.mesh->colors.empty() ? kLitVertexColor : 0u) | skinFeatures |
                                      (has("_NormalMap") && !b.mesh->tangents.empty() && !(m && m->unlit) ? kLitNormalMap : 0u);
            if (!useLit(features, stats)) continue;
            applyMaterial(m, stats);
        } else {
            ShaderProgram& p = !b.skinned ? shadow_ : shadowSkinned_[g.skinJoints == 1 ? 0 : g.skinJoints == 2 ? 1 : 2];
            // The matrix is written on each change of program, since each build holds its own
            // copy. For the program bound on entry the caller has already set it.
            if (boundProgram_ != p.id()) {
                useProgram(p.id(), stats);
                glUniformMatrix4fv(p.uniform("uLightViewProj"), 1, GL_FALSE, &lightViewProj_[0][0]);
            }
        }
        bindVao(g.vao, stats);
        // glVertexAttribPointer takes the buffer bound here, and gpuMesh may have left another one
        // bound.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        const int first = shadowPass ? g.casterFirst : 0, count = shadowPass ? g.casterCount : g.indexCount;
        // A crowd of one mesh goes in parts on a software rasteriser, each handed over as
        // it is drawn (see handOver); anywhere else it is one draw.
        const size_t instances = b.instances.size();
        // Instances per draw, so that a part stays near the hand-over limit. If that were 20000
        // triangles, a mesh of 3000 indices would give 20000 / 1001 = 19. The + 1 avoids dividing
        // by zero below three indices, and max keeps the loop moving for huge meshes.
        const size_t perDraw = !softwareRaster_ || !count ? instances : std::max<size_t>(1, size_t(kHandOverTriangles) / size_t(count / 3 + 1));
        for (size_t done = 0; done < instances;) {
            const size_t n = std::min(perDraw, instances - done);
            // The start within the buffer is set through the attribute offsets, so every part
            // needs its pointers again.
            setInstancePointers(g, (b.firstInstance + done) * sizeof(Instance));
            glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, (void*)(size_t(first) * sizeof(uint32_t)), GLsizei(n));
            ++stats.drawCalls;
            stats.triangles += count / 3 * int(n);
            handOver(count / 3 * int(n));
            done += n;
        }
    }
    // Put back, because the last batch may have been see-through and later passes expect depth
    // writes and no blending.
    if (blending) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

// Points the per-instance attributes of the bound vertex array at byte `base` of the bound
// GL_ARRAY_BUFFER. The matrices go in column by column, 16 bytes apart for the 4x4 model and 12
// for the 3x3 normal matrix.
void GlRenderer::setInstancePointers(const GpuMesh& g, size_t base) {
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(base + offsetof(Instance, model) + c * 16));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(base + offsetof(Instance, normal) + c * 12));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(base + offsetof(Instance, color)));
    if (g.skinVbo) // enabled on every skinned mesh's vertex array, so it is set even when drawn unskinned
        glVertexAttribPointer(14, 1, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(base + offsetof(Instance, jointBase)));
}

namespace {
/// A tiling value noise in 0..1 at (x, y) of a `period`-cell lattice over a `size` texture.
float tileNoise(int x, int y, int size, int period, uint32_t salt) {
    // A repeatable value in 0..1 for a lattice point. The salt gives each layer its own pattern,
    // and the result depends on nothing else, so the textures come out the same on each run.
    auto hash = [salt](int i, int j) {
        uint32_t h = uint32_t(i) * 0x8da6b343u ^ uint32_t(j) * 0xd8163841u ^ salt * 0xcb1ab31fu;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return float(h & 0xffffu) / 65535.0f;
    };
    // Texels per lattice cell. With size 128 and period 4 a cell is 32 wide, so x = 40 gives fx =
    // 1.25: cell 1, a quarter of the way across.
    const float cell = float(size) / float(period);
    const float fx = float(x) / cell, fy = float(y) / cell;
    const int i = int(fx), j = int(fy);
    const float tx = fx - float(i), ty = fy - float(j);
    // Smoothstep eases the blend so that cell borders do not show as creases: tx = 0.25 becomes
    // 0.0625 * 2.5 = 0.156.
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    // The neighbour of the last cell is the first one, which is what makes the texture tile.
    const int i1 = (i + 1) % period, j1 = (j + 1) % period;
    const float a = hash(i, j), b = hash(i1, j), c = hash(i, j1), d = hash(i1, j1);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Binds to whichever unit is active without telling the bind helpers. The caller picks the unit
// and resets its remembered texture.
void uploadRepeating(uint32_t tex, int size, GLenum format, const std::vector<uint8_t>& texels) {
    glBindTexture(GL_TEXTURE_2D, tex);
    // Rows are packed without padding, while GL by default expects each to start on a 4-byte
    // boundary.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format == GL_RED ? GL_R8 : GL_RGBA8, size, size, 0, format, GL_UNSIGNED_BYTE, texels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}
} // namespace

void GlRenderer::ensureSkyTextures() {
    // Both textures are made in one go, so cloudTex_ answers for waveTex_ too.
    if (cloudTex_) return;
    // Made once from a fixed hash, never from the game's random sequence.
    constexpr int kCloud = 128, kWave = 64;
    std::vector<uint8_t> texels(size_t(kCloud) * kCloud);
    for (int y = 0; y < kCloud; ++y)
        for (int x = 0; x < kCloud; ++x) {
            // Three layers, each finer and fainter than the last. The weights add up to 1, so the
            // sum stays within 0..1.
            const float n = tileNoise(x, y, kCloud, 4, 1) * 0.5f + tileNoise(x, y, kCloud, 8, 2) * 0.3f + tileNoise(x, y, kCloud, 16, 3) * 0.2f;
            texels[size_t(y) * kCloud + size_t(x)] = uint8_t(std::clamp(n, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    glActiveTexture(GL_TEXTURE0);
    activeUnit_ = 0;
    // Unit 0 is about to change behind bindTexture's back. Its value stays unknown until the next
    // bindTexture there.
    boundTex_[0] = ~0u;
    glGenTextures(1, &cloudTex_);
    uploadRepeating(cloudTex_, kCloud, GL_RED, texels);
    // Ripples: the slopes of a tiling height field of a few crossing waves and some noise.
    auto height = [](int x, int y) {
        // u and v have whole-number factors in the waves below, so each completes full cycles
        // across the texture and its edges meet.
        const float tau = 6.2831853f, u = float(x) / kWave, v = float(y) / kWave;
        return std::sin(tau * (2 * u + v)) * 0.5f + std::sin(tau * (-u + 3 * v)) * 0.35f + std::sin(tau * (5 * u - 2 * v)) * 0.15f +
               tileNoise(x, y, kWave, 8, 4) * 0.6f;
    };
    texels.assign(size_t(kWave) * kWave * 4, 0);
    for (int y = 0; y < kWave; ++y)
        for (int x = 0; x < kWave; ++x) {
            // Slope taken between the two neighbours, wrapping at the edge so the map tiles: for x
            // = 0 these are columns 1 and 63. Adding kWave - 1 keeps the left operand of % from
            // going negative.
            const float dx = height((x + 1) % kWave, y) - height((x + kWave - 1) % kWave, y);
            const float dy = height(x, (y + 1) % kWave) - height(x, (y + kWave - 1) % kWave);
            const Vec3 n = glm::normalize(Vec3(-dx * 2.0f, -dy * 2.0f, 1.0f));
            uint8_t* t = &texels[(size_t(y) * kWave + size_t(x)) * 4];
            // Maps -1..1 to 0..255 with rounding. Flat water, (0, 0, 1), is stored as 128, 128,
            // 255.
            t[0] = uint8_t((n.x * 0.5f + 0.5f) * 255.0f + 0.5f);
            t[1] = uint8_t((n.y * 0.5f + 0.5f) * 255.0f + 0.5f);
            t[2] = uint8_t((n.z * 0.5f + 0.5f) * 255.0f + 0.5f);
            t[3] = 255;
        }
    glGenTextures(1, &waveTex_);
    uploadRepeating(waveTex_, kWave, GL_RGBA, texels);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Draws the background with a single triangle whose corners come from the vertex shader. It relies
// on the depth of the opaque meshes already being there, so that covered pixels are rejected.
void GlRenderer::drawSky(const Camera& camera, const View& view, float aspect, RenderSystem::Stats& stats) {
    ensureSkyTextures();
    const Sky& sky = *skyOfFrame_;
    useProgram(sky_.id(), stats);
    // The half-height of the view at distance 1, which scales the right and up vectors into ray
    // offsets. Zero for an orthographic camera, whose pixels all look the same way.
    const float tanY = camera.orthographic ? 0.0f : std::tan(math::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) / 2);
    setVec3(sky_.uniform("uRayForward"), view.forward);
    setVec3(sky_.uniform("uRayRight"), view.right * (tanY * aspect));
    setVec3(sky_.uniform("uRayUp"), view.up * tanY);
    setVec3(sky_.uniform("uTop"), rgb(sky.topColor));
    setVec3(sky_.uniform("uHorizon"), rgb(sky.horizonColor));
    setVec3(sky_.uniform("uGround"), rgb(sky.groundColor));
    setVec3(sky_.uniform("uDisc"), rgb(sky.discColor));
    const Vec3 toward = sky.discToward(lighting_.direction);
    // discSize is the full angle across, so half of it is the radius: 2 degrees gives cos 1°,
    // about 0.99985. With no disc, 2 is sent, a cosine that no direction can reach.
    const float cosRadius = sky.discSize > 0 ? std::cos(math::radians(std::min(sky.discSize, 90.0f)) / 2) : 2.0f;
    glUniform4f(sky_.uniform("uDiscDir"), toward.x, toward.y, toward.z, cosRadius);
    glUniform1f(sky_.uniform("uHalo"), sky.discSize > 0 ? (sky.moon ? 0.12f : 0.45f) : 0.0f);
    setVec3(sky_.uniform("uCloudColor"), rgb(sky.cloudColor));
    const float cover = std::clamp(sky.cloudCover, 0.0f, 1.0f);
    // The layer's texture repeats every 2 km; the drift is kept to one repeat for precision.
    const float drift = float(std::fmod(GameTime::time() * double(sky.cloudSpeed) / 2000.0, 1.0));
    glUniform4f(sky_.uniform("uClouds"), cover, drift, drift * 0.35f, cover > 0.001f ? 1.0f : 0.0f);
    setVec3(sky_.uniform("uFlash"), lighting_.flash * 0.6f);
    glUniform1i(sky_.uniform("uCloudTex"), 0);
    bindTexture(0, cloudTex_, stats);
    bindVao(skyVao_, stats);
    // The sky tests depth but writes none, so what is drawn after it is tested against the scene
    // alone.
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
    stats.triangles += 1;
}

// Draws the surfaces that renderCamera found in view, each with its own uniforms, after the opaque
// meshes and before the sky.
void GlRenderer::drawWater(const View& view, RenderSystem::Stats& stats) {
    if (waterSurfaces_.empty()) return;
    // waveTex_ is made there along with the clouds, and it is needed even in a scene without a
    // sky.
    ensureSkyTextures();
    useProgram(water_.id(), stats);
    glUniformMatrix4fv(water_.uniform("uViewProj"), 1, GL_FALSE, &view.viewProj[0][0]);
    setVec3(water_.uniform("uCameraPos"), view.position);
    setVec3(water_.uniform("uCameraForward"), view.forward);
    setVec3(water_.uniform("uEye"), view.position);
    glUniform3f(water_.uniform("uFog"), lighting_.fogStart, lighting_.fogEnd, lighting_.fog ? 1.0f : 0.0f);
    glUniform2f(water_.uniform("uHeightFog"), lighting_.fogHeight, lighting_.fogHeightDensity);
    setVec3(water_.uniform("uFogColor"), lighting_.fogColor);
    setVec3(water_.uniform("uLightDir"), lighting_.direction);
    setVec3(water_.uniform("uLightColor"), lighting_.color);
    setVec3(water_.uniform("uAmbient"), lighting_.ambient);
    glUniform1i(water_.uniform("uWaveMap"), 0);
    const double now = GameTime::time();
    for (size_t i = 0; i < waterSurfaces_.size(); ++i) {
        const WaterSurface& ws = *waterSurfaces_[i];
        const Batch& b = waterBatches_[i];
        // A surface without a usable normal map of its own gets the generated ripples.
        const uint32_t map = ws.normalMap && ws.normalMap->glTexture() ? ws.normalMap->glTexture() : waveTex_;
        bindTexture(0, map, stats);
        // The scale is a divisor twice below, so it is kept above zero.
        const float scale = std::max(ws.waveScale, 0.01f);
        const float drift = float(std::fmod(now * double(ws.waveSpeed) / double(scale), 1.0));
        glUniform3f(water_.uniform("uWave"), 1.0f / scale, drift, drift * 0.8f);
        setVec3(water_.uniform("uShallow"), rgb(ws.shallowColor));
        setVec3(water_.uniform("uDeep"), rgb(ws.deepColor));
        const Color t = ws.reflectionTint;
        glUniform4f(water_.uniform("uReflect"), t.r, t.g, t.b, std::clamp(t.a, 0.0f, 1.0f));
        GpuMesh& g = gpuMesh(b.mesh);
        bindVao(g.vao, stats);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        setInstancePointers(g, b.firstInstance * sizeof(Instance));
        // A draw that is not instanced reads the per-instance attributes of the first instance,
        // and setInstancePointers has put this surface's there. Starting at index 0 with
        // indexCount takes the drawn triangles and not the caster list behind them.
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += g.indexCount / 3;
    }
}

// Builds this view's particles, trails, outside effects and glows as world-space quads on the CPU,
// then draws them in up to three calls from one buffer. The quads face this camera, so they are
// built again for each view.
void GlRenderer::drawEffects(World& world, const View& view, RenderSystem::Stats& stats) {
    std::vector<EffectVertex>& particles = particleVertices_;
    std::vector<EffectVertex>& trails = trailVertices_;
    particles.clear();
    trails.clear();
    auto push = [](std::vector<EffectVertex>& out, const Vec3& p, const Color& c, Vec2 uv) {
        out.push_back({{p.x, p.y, p.z}, {c.r, c.g, c.b, c.a}, {uv.x, uv.y}});
    };
    auto quad = [&](std::vector<EffectVertex>& out, const Vec3 corner[4], const Color c[4]) {
        static const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Two triangles, 0-1-2 and 0-2-3, so a quad takes six vertices in the list.
        for (int i : {0, 1, 2, 0, 2, 3}) push(out, corner[i], c[i], uv[i]);
    };
    world.findAll(particleSystems_);
    for (ParticleSystem* ps : particleSystems_) {
        if (!ps->enabled() || !(view.cullingMask & (1 << ps->object().layer()))) continue;
        for (const auto& p : ps->particles()) {
            const Vec3 centre = ps->worldPosition(p);
            // Half the size, because the corners lie that far from the centre along the camera's
            // right and up.
            const float s = ps->sizeOf(p) * 0.5f;
            const Color c = ps->colorOf(p);
            const Vec3 r = view.right * s, u = view.up * s;
            const Vec3 corners[4] = {centre - r - u, centre + r - u, centre + r + u, centre - r + u};
            const Color cs[4] = {c, c, c, c};
            quad(particles, corners, cs);
        }
    }
    const double now = GameTime::time();
    world.findAll(trails_);
    for (TrailRenderer* tr : trails_) {
        if (!tr->enabled() || !(view.cullingMask & (1 << tr->object().layer()))) continue;
        using P = TrailPoint;
        std::vector<P>& pts = trailPoints_;
        pts.clear();
        // t is the point's age as a share of the trail's time: 0 when new, 1 at the end. Born 0.5
        // s ago with a time of 2 s gives 0.25. The floor of 1 ms avoids a division by zero.
        for (const auto& p : tr->points()) pts.push_back({p.position, float((now - p.born) / std::max(double(tr->time), 1e-3))});
        // While emitting, the trail is joined to the object's present place with a fresh point of
        // age 0.
        if (tr->emitting) pts.push_back({tr->object().position(), 0});
        for (size_t i = 1; i < pts.size(); ++i) {
            const P& a = pts[i - 1];
            const P& b = pts[i];
            const Vec3 along = b.pos - a.pos;
            // Points that coincide have no direction, and the cross product of such a segment
            // could not be normalised.
            if (glm::dot(along, along) < 1e-10f) continue;
            const Vec3 toCamera = view.position - (a.pos + b.pos) * 0.5f;
            // Perpendicular to both the segment and the line to the camera, so the ribbon turns
            // its flat side to the viewer. Looking along the segment gives a zero vector, and the
            // camera's right is used instead.
            Vec3 side = glm::cross(along, toCamera);
            if (glm::dot(side, side) < 1e-10f) side = view.right;
            side = glm::normalize(side);
            // Half the width at age t, since the corners go to both sides: from 0.4 down to 0, t =
            // 0.25 gives 0.3 * 0.5 = 0.15.
            auto width = [&](float t) { return (tr->startWidth + (tr->endWidth - tr->startWidth) * std::clamp(t, 0.0f, 1.0f)) * 0.5f; };
            const Color ca = mix(tr->startColor, tr->endColor, std::clamp(a.t, 0.0f, 1.0f));
            const Color cb = mix(tr->startColor, tr->endColor, std::clamp(b.t, 0.0f, 1.0f));
            const Vec3 corners[4] = {a.pos - side * width(a.t), a.pos + side * width(a.t), b.pos + side * width(b.t), b.pos - side * width(b.t)};
            const Color cs[4] = {ca, ca, cb, cb};
            quad(trails, corners, cs);
        }
    }
    // Effects of other layers (weather): round quads with the particles, flat ones with the trails.
    struct Sink : EffectSink {
        // A local struct cannot reach the function's local variables or lambdas, so it holds
        // pointers to the two lists and lays out its quads itself.
        std::vector<EffectVertex>* round;
        std::vector<EffectVertex>* flat;
        void quad(const Vec3 corners[4], const Color colors[4], bool isRound) override {
            static const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            std::vector<EffectVertex>& out = isRound ? *round : *flat;
            for (int i : {0, 1, 2, 0, 2, 3})
                out.push_back({{corners[i].x, corners[i].y, corners[i].z}, {colors[i].r, colors[i].g, colors[i].b, colors[i].a}, {uv[i].x, uv[i].y}});
        }
    } sink;
    sink.round = &particles;
    sink.flat = &trails;
    const EffectView effectView{view.position, view.forward, view.right, view.up};
    world.findAll(effectSources_);
    for (EffectSource* e : effectSources_)
        if (e->enabled() && (view.cullingMask & (1 << e->object().layer()))) e->drawQuads(effectView, sink);
    // Glows: at least two pixels across, so that a far lamp does not flicker out.
    std::vector<EffectVertex>& glows = glowVertices_;
    glows.clear();
    world.findAll(glows_);
    for (GlowSprite* g : glows_) {
        if (!g->enabled() || !(view.cullingMask & (1 << g->object().layer()))) continue;
        const Vec3 centre = g->object().position();
        // Distance along the view direction. In a perspective view a glow level with the camera or
        // behind it is dropped.
        const float depth = glm::dot(centre - view.position, view.forward);
        if (!view.orthographic && depth <= 0) continue;
        // Half-size in metres that covers one pixel at this depth: at 600 pixels per metre and 300
        // m away, 300 / 600 = 0.5. Half a pixel-pair each side is what gives the two pixels
        // across.
        const float minimum = view.pixelsPerMetre > 0 ? (view.orthographic ? 1.0f : std::max(depth, 0.0f)) / view.pixelsPerMetre : 0.0f;
        const float s = std::max(g->size * 0.5f, minimum);
        const Vec3 r = view.right * s, u = view.up * s;
        const Vec3 corners[4] = {centre - r - u, centre + r - u, centre + r + u, centre - r + u};
        const Color cs[4] = {g->color, g->color, g->color, g->color};
        quad(glows, corners, cs);
    }
    // Nothing has touched the GL state yet, so leaving here needs no clean-up.
    if (particles.empty() && trails.empty() && glows.empty()) return;

    useProgram(effect_.id(), stats);
    glUniformMatrix4fv(effect_.uniform("uViewProj"), 1, GL_FALSE, &view.viewProj[0][0]);
    setVec3(effect_.uniform("uCameraPos"), view.position);
    setVec3(effect_.uniform("uCameraForward"), view.forward);
    setVec3(effect_.uniform("uFogColor"), lighting_.fogColor);
    glUniform3f(effect_.uniform("uFog"), lighting_.fogStart, lighting_.fogEnd, lighting_.fog ? 1.0f : 0.0f);
    glUniform2f(effect_.uniform("uHeightFog"), lighting_.fogHeight, lighting_.fogHeightDensity);
    glUniform1f(effect_.uniform("uAdditive"), 0.0f);
    bindVao(effectVao_, stats);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
    // The three lists lie one after another as particles, trails, glows. The uploads and the first
    // vertex of each draw below depend on that order.
    const size_t bytes = (particles.size() + trails.size() + glows.size()) * sizeof(EffectVertex);
    if (bytes > effectCapacity_) effectCapacity_ = std::max(bytes, effectCapacity_ * 2);
    // New storage on each call, even when it has not grown, so that writing does not wait for an
    // earlier camera's draw to finish reading.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(effectCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(particles.size() * sizeof(EffectVertex)), particles.data());
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(particles.size() * sizeof(EffectVertex)), GLsizeiptr(trails.size() * sizeof(EffectVertex)),
                    trails.data());
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr((particles.size() + trails.size()) * sizeof(EffectVertex)),
                    GLsizeiptr(glows.size() * sizeof(EffectVertex)), glows.data());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Effects are hidden by the scene but do not hide each other. renderCamera turns depth writes
    // and blending back after this method.
    glDepthMask(GL_FALSE);
    // A trail quad can be wound either way, depending on where the camera is, so both sides are
    // drawn.
    glDisable(GL_CULL_FACE);
    if (!particles.empty()) {
        glUniform1f(effect_.uniform("uRound"), 1.0f);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(particles.size()));
        ++stats.drawCalls;
    }
    if (!trails.empty()) {
        glUniform1f(effect_.uniform("uRound"), 0.0f);
        glDrawArrays(GL_TRIANGLES, GLint(particles.size()), GLsizei(trails.size()));
        ++stats.drawCalls;
    }
    if (!glows.empty()) {
        glUniform1f(effect_.uniform("uRound"), 1.0f);
        glUniform1f(effect_.uniform("uAdditive"), 1.0f);
        // Adds the glow's light to the picture instead of covering it, so the order among glows
        // does not matter. It comes last because it changes the blend mode and uAdditive, which
        // the next call sets back before drawing.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDrawArrays(GL_TRIANGLES, GLint(particles.size() + trails.size()), GLsizei(glows.size()));
        ++stats.drawCalls;
    }
    glEnable(GL_CULL_FACE);
}

// Copies the frame to the window's own framebuffer, stretched if the sizes differ, and leaves the
// frame bound again. It does nothing before the first frame has made the buffer.
void GlRenderer::blitToWindow(int width, int height) {
    if (!frameFbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, frameW_, frameH_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
    boundFbo_ = ~0u;
}

// Copies the last finished frame into `rgba`, four bytes a pixel, with the top row first. Returns
// false and leaves the arguments alone when there is none, for example after a resize and before
// the next renderFrame.
bool GlRenderer::readFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!hasFrame_) return false;
    width = frameW_;
    height = frameH_;
    rgba.resize(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
    // Rows are written without padding, to match the size the vector was given.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    boundFbo_ = ~0u;
    // GL rows run bottom-up; images top-down.
    const size_t row = size_t(width) * 4;
    // Swaps each row with its mirror, going only halfway, since a full pass would swap them back.
    // With 5 rows, 0 and 4 change places, then 1 and 3, and row 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + long(size_t(y) * row), rgba.begin() + long(size_t(y + 1) * row),
                         rgba.begin() + long(size_t(height - 1 - y) * row));
    return true;
}

} // namespace engine
