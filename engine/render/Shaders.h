#pragma once
// GLSL sources of the renderer. "#version 330 core" here; the phone ports swap the first
// line for "#version 300 es" plus a default precision, nothing else.

#include <algorithm>
#include <array>
#include <cstddef>

namespace engine::shaders {

/// The texts joined at compile time into one null-terminated text.
template <size_t... N>
constexpr std::array<char, (N + ...) - sizeof...(N) + 1> join(const char (&... parts)[N]) {
    std::array<char, (N + ...) - sizeof...(N) + 1> out{};
    size_t at = 0;
    ((std::copy_n(parts, N - 1, out.begin() + at), at += N - 1), ...);
    return out;
}

// The pieces the vertex shaders share, joined into them at compile time (so that every
// shader stays one text the GLES check can compile alone).

// SKINNED: each vertex follows up to four joints, whose matrices take it to the world (the
// instance's model matrix is then the identity). SKIN_JOINTS 1 or 2 when no vertex of the
// mesh names more, which saves the rows of the unused joints: our toy parts are mostly rigid.
inline constexpr char kSkinningPart[] = R"(
#ifdef SKINNED
layout(location = 12) in uvec4 aJoints;
layout(location = 13) in vec4 aWeights;
layout(location = 14) in float iJointBase; // per instance: the first texel of its joints
// Every skinned instance's joints this frame: per joint the three rows of its affine matrix,
// one texel a row, 1024 texels a line.
uniform highp sampler2D uJointTex;
vec4 jointRow(int texel) { return texelFetch(uJointTex, ivec2(texel & 1023, texel >> 10), 0); }
#ifndef SKIN_JOINTS
#define SKIN_JOINTS 4
#endif
// The weighted sum of the vertex's joints' rows: one affine matrix, row by row.
void skinRows(out vec4 r0, out vec4 r1, out vec4 r2) {
    ivec4 j = int(iJointBase + 0.5) + ivec4(aJoints) * 3;
#if SKIN_JOINTS == 1
    r0 = jointRow(j.x);
    r1 = jointRow(j.x + 1);
    r2 = jointRow(j.x + 2);
#elif SKIN_JOINTS == 2
    r0 = jointRow(j.x) * aWeights.x + jointRow(j.y) * aWeights.y;
    r1 = jointRow(j.x + 1) * aWeights.x + jointRow(j.y + 1) * aWeights.y;
    r2 = jointRow(j.x + 2) * aWeights.x + jointRow(j.y + 2) * aWeights.y;
#else
    r0 = jointRow(j.x) * aWeights.x + jointRow(j.y) * aWeights.y + jointRow(j.z) * aWeights.z + jointRow(j.w) * aWeights.w;
    r1 = jointRow(j.x + 1) * aWeights.x + jointRow(j.y + 1) * aWeights.y + jointRow(j.z + 1) * aWeights.z + jointRow(j.w + 1) * aWeights.w;
    r2 = jointRow(j.x + 2) * aWeights.x + jointRow(j.y + 2) * aWeights.y + jointRow(j.z + 2) * aWeights.z + jointRow(j.w + 2) * aWeights.w;
#endif
}
#endif
)";

// Linear fog by depth along the view, so that it is affine in the position and exact when
// interpolated across a 200 m ground triangle; height fog on top, affine on level ground.
inline constexpr char kFogPart[] = R"(
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform vec3 uFog;         // start, end, on (0 or 1)
uniform vec2 uHeightFog;   // the height below which it thickens, fog per metre of depth there
float fogAmount(vec3 world) { // unclamped
    float depth = dot(world - uCameraPos, uCameraForward);
    float amount = uFog.z > 0.5 ? (uFog.y > uFog.x ? (depth - uFog.x) / (uFog.y - uFog.x) : (depth >= uFog.y ? 1.0 : 0.0)) : 0.0;
    // Height fog: full below the height by 4 m, none above it.
    return amount + uHeightFog.y * max(depth, 0.0) * clamp((uHeightFog.x - world.y) * 0.25, 0.0, 1.0);
}
)";

// Where a vertex goes: its position in the mesh and its instance's model matrix.
inline constexpr char kPlacePart[] = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
)";

// Lit surfaces, instanced: per instance a model matrix, its normal matrix and a colour.
// Defines after the first line: VERTEX_COLOR (the mesh has colours per vertex), SKINNED and
// SKIN_JOINTS (above), NORMAL_MAP (the mesh has tangents and the material a tangent-space
// normal map), UNLIT.
//
// The sun's diffuse term is made here, per vertex, unless a normal map bends the normal per
// pixel: the toy style has no highlights, its faces are flat or gently curved, and a
// software rasteriser spends its time per pixel, where one interpolated value replaces a
// normal to renormalise and light.
inline constexpr auto kLitVertexText = join(R"(#version 330 core)", kPlacePart, R"(
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
#ifdef VERTEX_COLOR
layout(location = 11) in vec4 aColor;
out vec4 vColor;       // the instance's colour times the vertex's
#else
flat out vec4 vColor;  // per instance
#endif
#ifdef NORMAL_MAP
layout(location = 15) in vec4 aTangent;  // xyz along +u, w: the side +v lies on
out vec4 vTangent;
out vec3 vNormal;
#elif !defined(UNLIT)
uniform vec3 uLightDir;    // the way the light travels
out float vDiffuse;        // the sun's cosine on the surface, 0 facing away
#endif
)", kSkinningPart, kFogPart, R"(
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec2 vUv;
out vec4 vShadowFog;       // xyz: shadow-map coordinates; w: unclamped fog amount
// Everything passed on is affine in the vertex position (the light's projection is
// orthographic, fog goes by depth along the view) or the diffuse term, so the fragment
// shader, where a software rasteriser spends its time, only clamps and samples.
void main() {
#ifdef SKINNED
    // The joints take the vertex to the world: the instance's matrices are the identity and
    // not read (a software GL fetches every attribute a shader reads, for every vertex).
    vec4 r0, r1, r2;
    skinRows(r0, r1, r2);
    vec4 p = vec4(aPosition, 1.0);
    vec4 world = vec4(dot(r0, p), dot(r1, p), dot(r2, p), 1.0);
    vec3 worldNormal = vec3(dot(r0.xyz, aNormal), dot(r1.xyz, aNormal), dot(r2.xyz, aNormal));
#ifdef NORMAL_MAP
    vec3 tangent = vec3(dot(r0.xyz, aTangent.xyz), dot(r1.xyz, aTangent.xyz), dot(r2.xyz, aTangent.xyz));
#endif
#else
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 worldNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
#ifdef NORMAL_MAP
    // A tangent lies in the surface: it turns with the model matrix itself.
    vec3 tangent = mat3(model) * aTangent.xyz;
#endif
#endif
#ifdef VERTEX_COLOR
    vColor = iColor * aColor;
#else
    vColor = iColor;
#endif
#ifdef NORMAL_MAP
    vNormal = worldNormal;
    vTangent = vec4(tangent, aTangent.w);
#elif !defined(UNLIT)
    vDiffuse = max(dot(normalize(worldNormal), -uLightDir), 0.0);
#endif
    vUv = aUv;
    vShadowFog = vec4((uLightViewProj * world).xyz * 0.5 + 0.5, fogAmount(world.xyz));
    gl_Position = uViewProj * world;
}
)");
inline constexpr const char* kLitVertex = kLitVertexText.data();

// Built once per combination of features in use, each turned on by a define after the first
// line: HAS_MAIN, HAS_EMISSION, HAS_DETAIL (the material's maps), UNLIT, SHADOWS (the draw
// receives this frame's shadow map), VERTEX_COLOR (the mesh's colours multiply the albedo),
// NORMAL_MAP (the material's tangent-space normal map bends the normal per pixel). Mesa's
// software rasteriser does not skip a branch on a uniform: a texture fetch under
// "if (uHasMain > 0.5)" cost every pixel of every draw, so what a draw does not use is left
// out of its build instead.
inline constexpr const char* kLitFragment = R"(#version 330 core
in vec2 vUv;
#ifdef VERTEX_COLOR
in vec4 vColor;
#else
flat in vec4 vColor;
#endif
in vec4 vShadowFog;
#ifdef NORMAL_MAP
in vec3 vNormal;
in vec4 vTangent;
uniform sampler2D uNormalMap;
uniform vec4 uNormalST;
uniform float uNormalScale; // how far the map's x and y bend the normal (1: as painted)
uniform vec3 uLightDir;     // the way the light travels
#elif !defined(UNLIT)
in float vDiffuse;
#endif
uniform sampler2D uMainTex;
uniform sampler2D uEmissionMap;
uniform sampler2D uDetailTex;
uniform highp sampler2DShadow uShadowMap; // GLSL ES has no default precision for shadow samplers
uniform vec4 uMainST;      // scale xy, offset zw
uniform vec4 uEmissionST;
uniform vec4 uDetailST;
uniform vec3 uEmissionColor;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 albedo = vColor;
#ifdef HAS_MAIN
    albedo *= texture(uMainTex, vUv * uMainST.xy + uMainST.zw);
#endif
#ifdef HAS_DETAIL
    albedo.rgb *= texture(uDetailTex, vUv * uDetailST.xy + uDetailST.zw).rgb * 2.0;
#endif
    vec3 color = albedo.rgb;
#ifndef UNLIT
#ifdef NORMAL_MAP
    // The map's texel is a direction in the surface's frame: x along +u, y along +v, z out.
    vec3 normal = normalize(vNormal);
    vec3 tangent = normalize(vTangent.xyz - normal * dot(normal, vTangent.xyz));
    vec3 bitangent = cross(normal, tangent) * (vTangent.w < 0.0 ? -1.0 : 1.0);
    vec3 bent = texture(uNormalMap, vUv * uNormalST.xy + uNormalST.zw).xyz * 2.0 - 1.0;
    bent.xy *= uNormalScale;
    normal = normalize(tangent * bent.x + bitangent * bent.y + normal * bent.z);
    float diffuse = max(dot(normal, -uLightDir), 0.0);
#else
    float diffuse = vDiffuse;
#endif
    float lit = 1.0;
#ifdef SHADOWS
    // Shadows fade out toward the edge of the shadowed square instead of ending on a line.
    vec3 shadow = vShadowFog.xyz;
    float edge = max(abs(shadow.x * 2.0 - 1.0), abs(shadow.y * 2.0 - 1.0));
    float strength = uShadowStrength * clamp((1.0 - edge) * 6.0, 0.0, 1.0);
    if (strength > 0.0 && diffuse > 0.0 && shadow.z < 1.0)
        lit = mix(1.0, texture(uShadowMap, shadow), strength);
#endif
    color = albedo.rgb * (uAmbient + uLightColor * (diffuse * lit));
#endif
#ifdef HAS_EMISSION
    color += texture(uEmissionMap, vUv * uEmissionST.xy + uEmissionST.zw).rgb * uEmissionColor;
#else
    color += uEmissionColor;
#endif
    color = mix(color, uFogColor, clamp(vShadowFog.w, 0.0, 1.0));
    fragColor = vec4(color, albedo.a);
}
)";

// Depth only, for the shadow map; SKINNED and SKIN_JOINTS as in the lit shader.
inline constexpr auto kShadowVertexText = join(R"(#version 330 core)", kPlacePart, kSkinningPart, R"(
uniform mat4 uLightViewProj;
void main() {
    vec4 p = vec4(aPosition, 1.0);
#ifdef SKINNED
    vec4 r0, r1, r2;
    skinRows(r0, r1, r2);
    gl_Position = uLightViewProj * vec4(dot(r0, p), dot(r1, p), dot(r2, p), 1.0); // the joints take it to the world
#else
    gl_Position = uLightViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * p);
#endif
}
)");
inline constexpr const char* kShadowVertex = kShadowVertexText.data();

inline constexpr const char* kShadowFragment = R"(#version 330 core
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Particles and trails: world-space vertices made on the CPU, coloured, fogged.
inline constexpr auto kEffectVertexText = join(R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
)", kFogPart, R"(
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
out float vFog;
void main() {
    vColor = aColor;
    vUv = aUv;
    vFog = fogAmount(aPosition);
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)");
inline constexpr const char* kEffectVertex = kEffectVertexText.data();

inline constexpr const char* kEffectFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
in float vFog;
uniform float uRound;      // 1: a soft disc (particles), 0: a flat strip (trails)
uniform float uAdditive;   // 1: added onto the scene (glows): fog fades it instead of tinting it
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    float a = vColor.a;
    if (uRound > 0.5) a *= clamp(1.0 - length(vUv * 2.0 - 1.0), 0.0, 1.0) * 2.0;
    if (a <= 0.003) discard;
    float fog = clamp(vFog, 0.0, 1.0);
    if (uAdditive > 0.5) fragColor = vec4(vColor.rgb * (1.0 - fog), min(a, 1.0));
    else fragColor = vec4(mix(vColor.rgb, uFogColor, fog), min(a, 1.0));
}
)";

// The sky: one triangle over the whole view at the far plane, drawn after the opaque
// surfaces with the depth test, so only the pixels nothing covered are shaded. The view's
// ray is affine across the screen (forward + x * right + y * up, each scaled by the field of
// view), so it is made per vertex and only normalised per pixel.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform vec3 uRayForward;  // the view's forward
uniform vec3 uRayRight;    // its right, times the half-width of the view at 1 m
uniform vec3 uRayUp;       // its up, times the half-height
out vec3 vRay;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vRay = uRayForward + uRayRight * p.x + uRayUp * p.y;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uDisc;
uniform vec4 uDiscDir;     // xyz: toward the disc; w: the cosine of its radius (above 1: none)
uniform float uHalo;       // how bright the disc's halo is (a moon's is faint)
uniform vec3 uCloudColor;
uniform vec4 uClouds;      // cover 0..1, drift u, drift v, on
uniform sampler2D uCloudTex;
uniform vec3 uFlash;       // a lightning flash lights the sky too
out vec4 fragColor;
void main() {
    vec3 d = normalize(vRay);
    vec3 c = d.y >= 0.0 ? mix(uHorizon, uTop, sqrt(min(d.y, 1.0))) : mix(uHorizon, uGround, min(-d.y * 4.0, 1.0));
    float toward = dot(d, uDiscDir.xyz);
    float edge = max((1.0 - uDiscDir.w) * 0.2, 1e-5);
    float halo = max(toward, 0.0);
    halo *= halo;
    halo *= halo;
    halo *= halo;
    halo *= halo;  // the cosine to the 16th: a wide soft glow
    c += uDisc * (halo * uHalo);
    c = mix(c, uDisc, smoothstep(uDiscDir.w - edge, uDiscDir.w + edge, toward));
    if (uClouds.w > 0.5 && d.y > 0.01) {
        // A flat layer overhead, seen in perspective: its texture repeats every 2 km.
        vec2 uv = d.xz * (0.5 / d.y) + uClouds.yz;
        float n = texture(uCloudTex, uv).r * 0.65 + texture(uCloudTex, uv * 2.7 + 0.37).r * 0.35;
        float cover = uClouds.x;
        float cloud = smoothstep(1.0 - cover, 1.25 - cover * 0.9, n) * smoothstep(0.01, 0.15, d.y);
        c = mix(c, uCloudColor * (0.8 + 0.2 * n), cloud);
    }
    fragColor = vec4(c + uFlash, 1.0);
}
)";

// Water: the surface of a WaterSurface's mesh, instanced like the lit shader (one instance).
inline constexpr auto kWaterVertexText = join(R"(#version 330 core)", kPlacePart, kFogPart, R"(
uniform mat4 uViewProj;
out vec3 vWorld;
out float vFog;
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vFog = fogAmount(world.xyz);
    gl_Position = uViewProj * world;
}
)");
inline constexpr const char* kWaterVertex = kWaterVertexText.data();

// Two copies of the ripple map scroll across each other and bend the normal; the colour goes
// from shallow (looking straight down) to deep, and to the reflection tint at grazing angles,
// with the sun's glint on top.
inline constexpr const char* kWaterFragment = R"(#version 330 core
in vec3 vWorld;
in float vFog;
uniform sampler2D uWaveMap;
uniform vec3 uWave;        // 1 / tile size, drift of the first copy, drift of the second
uniform vec3 uShallow;
uniform vec3 uDeep;
uniform vec4 uReflect;     // rgb: the tint at grazing angles; a: how much of it at most
uniform vec3 uEye;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec2 uv = vWorld.xz * uWave.x;
    vec3 a = texture(uWaveMap, uv + vec2(uWave.y, uWave.y * 0.6)).xyz * 2.0 - 1.0;
    vec3 b = texture(uWaveMap, uv * 1.7 + vec2(-uWave.z, uWave.z * 0.8)).xyz * 2.0 - 1.0;
    // The map's x goes along world x, its y along world z, its z up.
    vec3 n = normalize(vec3(a.x + b.x, a.z + b.z, a.y + b.y));
    vec3 v = normalize(uEye - vWorld);
    float facing = clamp(dot(n, v), 0.0, 1.0);
    float f = 1.0 - facing;
    float fresnel = f * f * f;
    vec3 light = uAmbient + uLightColor * max(-uLightDir.y, 0.0);
    vec3 c = mix(uDeep, uShallow, facing) * light;
    c = mix(c, uReflect.rgb, min(fresnel * 1.5, 1.0) * uReflect.a);
    float glint = max(dot(reflect(-v, n), -uLightDir), 0.0);
    glint *= glint;
    glint *= glint;
    glint *= glint;
    glint *= glint;
    glint *= glint; // to the 32nd
    c += uLightColor * glint * 0.6;
    fragColor = vec4(mix(c, uFogColor, clamp(vFog, 0.0, 1.0)), 1.0);
}
)";

} // namespace engine::shaders
