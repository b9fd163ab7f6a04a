#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

class Camera;
class EffectSource;
class GlowSprite;
class Light;
class Material;
class MeshRenderer;
class ParticleSystem;
class RenderSettings;
class SkinnedMeshRenderer;
class Sky;
class Texture;
class TrailRenderer;
class WaterSurface;
class World;

/// The OpenGL side of the RenderSystem (internal to engine/render).
///
/// Per camera: cull the renderers against the view frustum, group the survivors by mesh and
/// material (one instanced draw per group), draw the shadow map for the light, the opaque
/// groups, the transparent ones back to front, then particles and trails. Redundant binds
/// are skipped and the rest counted (the stats' state changes).
///
/// Skinned meshes batch like the others: each frame every posed skinned renderer's joint
/// rows go into one float texture (three texels a joint, `kJointTexelsPerLine` a line), each
/// instance carries the first texel of its own joints, and the copies of a model that share
/// a mesh and a material are one instanced draw per pass.
class GlRenderer {
public:
    /// Meshes with buffers on the GPU.
    size_t meshCount() const { return meshes_.size(); }
    GlRenderer();
    ~GlRenderer();
    /// False (and a log line) when the shaders did not build; nothing is drawn then.
    bool ready() const { return ready_; }
    /// Draws every camera into the frame buffer (width x height pixels) and leaves it bound.
    /// The screen cameras draw at `renderScale` of that size (kMinRenderScale..1) and are
    /// stretched onto it; texture cameras keep their texture's size.
    void renderFrame(World& world, int width, int height, float renderScale, RenderSystem::Stats& stats);
    /// Copies the frame buffer to the window's framebuffer.
    void blitToWindow(int width, int height);
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height);
    /// Forgets every GL name without deleting (the context is gone).
    void abandon();

    static constexpr int kShadowMapSize = 768; ///< the default shadow map's size
    /// The shadow map's size in texels and whether its lookups are filtered (2x2).
    void setShadowQuality(int size, bool filtered);
    static constexpr float kMinRenderScale = 0.25f;
    /// How far (metres, in the mesh's own units) a shadow caster's simplified surface may
    /// stray from the mesh: under a texel of the shadow map at the default 60 m of shadows.
    static constexpr float kCasterError = 0.05f;
    /// Curved shapes smaller than this on screen (radius, pixels) are drawn coarse.
    static constexpr float kCoarseBelowPixels = 24;
    /// Model meshes with a coarse version draw it below this radius on screen (pixels).
    static constexpr float kCoarseModelBelowPixels = 60;
    /// On a software rasteriser, the triangles after which the commands so far are handed to
    /// its raster threads (see handOver).
    static constexpr int kHandOverTriangles = 4000;
    /// Texels in a line of the joint texture (a power of two: the shader splits by shift).
    static constexpr int kJointTexelsPerLine = 1024;

private:
    struct GpuMesh {
        uint32_t vao = 0, vbo = 0, ebo = 0;
        uint32_t colorVbo = 0, skinVbo = 0, tangentVbo = 0; ///< 0 when the mesh has no colours / joints / tangents
        int indexCount = 0;
        int casterFirst = 0, casterCount = 0; ///< the shadow pass's triangles, after the drawn ones in the index buffer
        int skinJoints = 4; ///< the most joints any vertex names, counting up to its last weighted slot: 1, 2 or 4
    };
    struct Instance {
        float model[16];
        float normal[9];
        float color[4];
        float jointBase;   ///< skinned: the first texel of its joints in the joint texture
        float distance2;   ///< squared distance from the view to its box (for sorting; not read by the shaders)
    };
    struct Batch {
        size_t sequence = 0; ///< made this frame as the n-th group (ties keep this order)
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        bool receiveShadows = true;
        bool transparent = false;
        bool skinned = false; ///< instances follow their joints in the joint texture
        float sortDistance = 0;
        std::vector<Instance> instances;
        size_t firstInstance = 0;  ///< into the frame's instance buffer
    };
    struct EffectVertex {
        float position[3];
        float color[4];
        float uv[2];
    };
    using BatchKey = std::tuple<const Mesh*, const Material*, bool, bool>; ///< mesh, material, receives shadows, skinned
    struct TrailPoint {
        Vec3 pos;
        float t; ///< 0 new .. 1 at the end of its life
    };
    struct View {
        Mat4 viewProj{1};
        Vec3 position{0};
        Vec3 forward{0, 0, 1};
        Vec3 right{1, 0, 0};
        Vec3 up{0, 1, 0};
        int cullingMask = -1;
        bool orthographic = false;
        float pixelsPerMetre = 0; ///< at 1 m (perspective) or anywhere (orthographic)
    };
    struct Lighting {
        Vec3 direction{0.3f, -1, 0.5f};
        Vec3 color{0.8f, 0.8f, 0.8f};
        Vec3 ambient{0.35f, 0.37f, 0.42f};
        bool shadows = false;
        float shadowStrength = 0;
        float shadowDistance = 60;
        bool fog = false;
        Vec3 fogColor{0.6f, 0.65f, 0.7f};
        float fogStart = 30, fogEnd = 150;
        float fogHeight = 0, fogHeightDensity = 0;
        Vec3 flash{0}; ///< a lightning flash's light, already in `color` and `ambient`
    };

    void renderCamera(World& world, Camera& camera, uint32_t framebuffer, int targetW, int targetH, bool isScreen,
                      RenderSystem::Stats& stats);
    /// `shadowed`: the light's view-projection when this view draws shadows; receivers
    /// wholly outside it are grouped as taking none.
    void collect(const std::vector<MeshRenderer*>& renderers, const View& view, bool forShadow, std::vector<Batch>& out,
                 RenderSystem::Stats* stats, const Mat4* shadowed);
    void upload(std::vector<Batch>& a, std::vector<Batch>& b, std::vector<Batch>& c);
    /// Poses every enabled skinned renderer and writes the joints of those that posed into
    /// the joint texture.
    void uploadJoints(World& world, RenderSystem::Stats& stats);
    /// The first texel of this renderer's joints this frame; -1 when it did not pose.
    int jointBase(const SkinnedMeshRenderer* r) const;
    /// `part`: -1 every batch, 0 the opaque ones, 1 the see-through ones.
    void drawBatches(const std::vector<Batch>& batches, bool shadowPass, RenderSystem::Stats& stats, int part);
    /// Mesa's software rasteriser shades vertices and bins triangles on the calling thread
    /// and fills pixels on its raster threads, but only once the commands are handed over
    /// (a flush, a framebuffer change, the end of the frame). Handing them over every few
    /// thousand triangles lets the raster threads fill the first part of a pass while this
    /// thread bins the rest, instead of one waiting for the other. A GPU (a tiler on a
    /// phone) would pay for every such flush, so only a software rasteriser does it.
    void handOver(int triangles);
    void drawEffects(World& world, const View& view, RenderSystem::Stats& stats);
    /// The scene's sky over whatever the view left uncovered (depth test, no depth write).
    void drawSky(const Camera& camera, const View& view, float aspect, RenderSystem::Stats& stats);
    /// The water surfaces of `waterBatches_`, with the water shader.
    void drawWater(const View& view, RenderSystem::Stats& stats);
    /// Points the mesh's instance attributes at `base` bytes into the instance buffer.
    void setInstancePointers(const GpuMesh& g, size_t base);
    /// The cloud and ripple textures, made on first use.
    void ensureSkyTextures();
    void applyMaterial(const Material* material, RenderSystem::Stats& stats);
    /// Makes the lit build for `features` (kLit* bits) current, building it on first use and
    /// giving it this view's uniforms; false when it does not build.
    bool useLit(unsigned features, RenderSystem::Stats& stats);
    void setLightingUniforms(const Lighting& l, const View& view, bool shadowsOn);
    Mat4 shadowMatrix(const Lighting& l, const View& view) const;
    GpuMesh& gpuMesh(const Mesh* mesh);
    void ensureFrameBuffer(int width, int height);
    /// The smaller buffer the screen cameras draw into below full render scale.
    void ensureSceneBuffer(int width, int height);
    /// Makes (once) and sizes a framebuffer with a colour and a depth-stencil renderbuffer.
    void sizeTarget(uint32_t& fbo, uint32_t& colour, uint32_t& depth, int width, int height);
    void ensureShadowMap();

    // Bind helpers: skip what is already bound, count what is not.
    void useProgram(uint32_t p, RenderSystem::Stats& s);
    void bindVao(uint32_t v, RenderSystem::Stats& s);
    void bindTexture(int unit, uint32_t t, RenderSystem::Stats& s);
    void bindFramebuffer(uint32_t f, RenderSystem::Stats& s);
    void forgetBindings();

    bool ready_ = false;
    bool abandoned_ = false;
    bool softwareRaster_ = false; ///< Mesa's llvmpipe or softpipe draws (see handOver)
    int trianglesHeld_ = 0;       ///< drawn since the last hand-over
    // The lit shader's builds by feature (see kLitFragment), made when first drawn with.
    enum : unsigned {
        kLitMain = 1, kLitEmission = 2, kLitDetail = 4, kLitUnlit = 8, kLitShadows = 16, kLitVertexColor = 32, kLitSkinned = 64,
        kLitNormalMap = 128, kLitSkinJoints1 = 256, kLitSkinJoints2 = 512, kLitBuilds = 1024
    };
    struct LitBuild {
        std::unique_ptr<ShaderProgram> program;
        bool failed = false;
        uint64_t viewStamp = 0; ///< the view whose uniforms it holds
    };
    LitBuild litBuilds_[kLitBuilds];
    ShaderProgram* lit_ = nullptr; ///< the build in use
    View litView_;                 ///< the view being drawn and whether it has shadows
    bool litShadows_ = false;
    uint64_t viewStamp_ = 0;
    ShaderProgram shadow_, effect_, sky_, water_;
    uint32_t skyVao_ = 0, cloudTex_ = 0, waveTex_ = 0;
    ShaderProgram shadowSkinned_[3]; ///< by joints a vertex: 1, 2, 4
    std::map<const Mesh*, GpuMesh> meshes_;
    uint32_t instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    std::vector<Instance> instanceData_;
    uint32_t effectVao_ = 0, effectVbo_ = 0;
    size_t effectCapacity_ = 0;
    uint32_t shadowFbo_ = 0, shadowTex_ = 0;
    int shadowMapSize_ = kShadowMapSize;
    bool shadowFiltered_ = true;
    uint32_t jointTex_ = 0;
    int jointTexLines_ = 0, maxJointTexLines_ = 0;
    std::vector<float> jointData_;                                       ///< this frame's joint rows, RGBA per texel
    std::vector<std::pair<const SkinnedMeshRenderer*, int>> jointSlots_; ///< sorted by renderer: its first texel
    bool jointTexFullReported_ = false;
    uint32_t frameFbo_ = 0, frameColor_ = 0, frameDepth_ = 0;
    int frameW_ = 0, frameH_ = 0;
    uint32_t sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    int sceneW_ = 0, sceneH_ = 0;
    bool hasFrame_ = false;
    Lighting lighting_;
    Mat4 lightViewProj_{1};

    // Lists kept from frame to frame, so that a steady frame takes nothing from the heap.
    std::vector<Light*> lights_;
    std::vector<RenderSettings*> settings_;
    std::vector<Sky*> skies_;
    Sky* skyOfFrame_ = nullptr; ///< this frame's sky, or nullptr
    std::vector<WaterSurface*> waters_;
    std::vector<const SceneObject*> waterObjects_; ///< sorted: their MeshRenderers draw as water
    std::vector<Batch> waterBatches_;             ///< one a visible surface, parallel to waterSurfaces_
    std::vector<const WaterSurface*> waterSurfaces_;
    std::vector<GlowSprite*> glows_;
    std::vector<EffectSource*> effectSources_;
    std::vector<EffectVertex> glowVertices_;
    std::vector<Camera*> cameras_;
    std::vector<SkinnedMeshRenderer*> skinned_;
    std::vector<MeshRenderer*> found_, renderers_;
    std::vector<Batch> sceneBatches_, casterBatches_;
    std::vector<std::pair<BatchKey, size_t>> batchIndex_; ///< sorted by key: the batch of each
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<TrailRenderer*> trails_;
    std::vector<EffectVertex> particleVertices_, trailVertices_;
    std::vector<TrailPoint> trailPoints_;

    uint32_t boundProgram_ = ~0u, boundVao_ = ~0u, boundFbo_ = ~0u;
    uint32_t boundTex_[6] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
    int activeUnit_ = -1;
    const Material* appliedMaterial_ = nullptr;
    bool materialApplied_ = false;
};

} // namespace engine
