#pragma once
// GLSL sources of the renderer. "#version 330 core" here; the phone ports swap the first
// line for "#version 300 es" plus a default precision, nothing else.

namespace engine::shaders {

// Lit surfaces, instanced: per instance a model matrix, its normal matrix and a colour.
// Defines after the first line: VERTEX_COLOR (the mesh has colours per vertex), SKINNED
// (each vertex follows up to four joints; the joints' matrices take it to the world, and the
// instance's model matrix is the identity; SKIN_JOINTS 1 or 2 when no vertex of the mesh
// names more, which saves the rows of the unused joints: our toy parts are mostly rigid),
// NORMAL_MAP (the mesh has tangents and the
// material a tangent-space normal map).
inline constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
#ifdef VERTEX_COLOR
layout(location = 11) in vec4 aColor;
out vec4 vVertexColor;
#endif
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
#endif
#ifdef NORMAL_MAP
layout(location = 15) in vec4 aTangent;  // xyz along +u, w: the side +v lies on
out vec4 vTangent;
#endif
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform vec3 uFog;         // start, end, on (0 or 1)
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;  // per instance
out vec4 vShadow;          // xyz: shadow-map coordinates
out float vFog;            // unclamped fog amount
// Everything here is affine in the vertex position (the light's projection is orthographic,
// fog goes by depth along the view), so interpolating it is exact and the fragment shader,
// where a software rasteriser spends its time, only clamps and samples.
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec3 position = aPosition;
    vec3 normal = aNormal;
#ifdef NORMAL_MAP
    vec3 tangent = aTangent.xyz;
#endif
#ifdef SKINNED
    // The weighted sum of the joints' rows is one affine matrix for this vertex.
    ivec4 j = int(iJointBase + 0.5) + ivec4(aJoints) * 3;
#if SKIN_JOINTS == 1
    vec4 r0 = jointRow(j.x), r1 = jointRow(j.x + 1), r2 = jointRow(j.x + 2);
#elif SKIN_JOINTS == 2
    vec4 r0 = jointRow(j.x) * aWeights.x + jointRow(j.y) * aWeights.y;
    vec4 r1 = jointRow(j.x + 1) * aWeights.x + jointRow(j.y + 1) * aWeights.y;
    vec4 r2 = jointRow(j.x + 2) * aWeights.x + jointRow(j.y + 2) * aWeights.y;
#else
    vec4 r0 = jointRow(j.x) * aWeights.x + jointRow(j.y) * aWeights.y + jointRow(j.z) * aWeights.z + jointRow(j.w) * aWeights.w;
    vec4 r1 = jointRow(j.x + 1) * aWeights.x + jointRow(j.y + 1) * aWeights.y + jointRow(j.z + 1) * aWeights.z + jointRow(j.w + 1) * aWeights.w;
    vec4 r2 = jointRow(j.x + 2) * aWeights.x + jointRow(j.y + 2) * aWeights.y + jointRow(j.z + 2) * aWeights.z + jointRow(j.w + 2) * aWeights.w;
#endif
    vec4 p = vec4(aPosition, 1.0);
    position = vec3(dot(r0, p), dot(r1, p), dot(r2, p));
    normal = vec3(dot(r0.xyz, aNormal), dot(r1.xyz, aNormal), dot(r2.xyz, aNormal));
#ifdef NORMAL_MAP
    tangent = vec3(dot(r0.xyz, tangent), dot(r1.xyz, tangent), dot(r2.xyz, tangent));
#endif
#endif
#ifdef VERTEX_COLOR
    vVertexColor = aColor;
#endif
    vec4 world = model * vec4(position, 1.0);
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * normal;
#ifdef NORMAL_MAP
    // A tangent lies in the surface: it turns with the model matrix itself.
    vTangent = vec4(mat3(model) * tangent, aTangent.w);
#endif
    vUv = aUv;
    vColor = iColor;
    vShadow = vec4((uLightViewProj * world).xyz * 0.5 + 0.5, 1.0);
    float depth = dot(world.xyz - uCameraPos, uCameraForward);
    vFog = uFog.z > 0.5 ? (uFog.y > uFog.x ? (depth - uFog.x) / (uFog.y - uFog.x) : (depth >= uFog.y ? 1.0 : 0.0)) : 0.0;
    gl_Position = uViewProj * world;
}
)";

// Built once per combination of features in use, each turned on by a define after the first
// line: HAS_MAIN, HAS_EMISSION, HAS_DETAIL (the material's maps), UNLIT, SHADOWS (the draw
// receives this frame's shadow map), VERTEX_COLOR (the mesh's colours multiply the albedo),
// NORMAL_MAP (the material's tangent-space normal map bends the normal per pixel). Mesa's software rasteriser does not skip a branch on a
// uniform: a texture fetch under "if (uHasMain > 0.5)" cost every pixel of every draw, so
// what a draw does not use is left out of its build instead.
inline constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
in vec4 vShadow;
in float vFog;
#ifdef VERTEX_COLOR
in vec4 vVertexColor;
#endif
#ifdef NORMAL_MAP
in vec4 vTangent;
uniform sampler2D uNormalMap;
uniform vec4 uNormalST;
uniform float uNormalScale; // how far the map's x and y bend the normal (1: as painted)
#endif
uniform sampler2D uMainTex;
uniform sampler2D uEmissionMap;
uniform sampler2D uDetailTex;
uniform highp sampler2DShadow uShadowMap; // GLSL ES has no default precision for shadow samplers
uniform vec4 uMainST;      // scale xy, offset zw
uniform vec4 uEmissionST;
uniform vec4 uDetailST;
uniform vec3 uEmissionColor;
uniform vec3 uLightDir;    // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 albedo = vColor;
#ifdef VERTEX_COLOR
    albedo *= vVertexColor;
#endif
#ifdef HAS_MAIN
    albedo *= texture(uMainTex, vUv * uMainST.xy + uMainST.zw);
#endif
#ifdef HAS_DETAIL
    albedo.rgb *= texture(uDetailTex, vUv * uDetailST.xy + uDetailST.zw).rgb * 2.0;
#endif
    vec3 color = albedo.rgb;
#ifndef UNLIT
    vec3 normal = normalize(vNormal);
#ifdef NORMAL_MAP
    // The map's texel is a direction in the surface's frame: x along +u, y along +v, z out.
    vec3 tangent = normalize(vTangent.xyz - normal * dot(normal, vTangent.xyz));
    vec3 bitangent = cross(normal, tangent) * (vTangent.w < 0.0 ? -1.0 : 1.0);
    vec3 bent = texture(uNormalMap, vUv * uNormalST.xy + uNormalST.zw).xyz * 2.0 - 1.0;
    bent.xy *= uNormalScale;
    normal = normalize(tangent * bent.x + bitangent * bent.y + normal * bent.z);
#endif
    float diffuse = max(dot(normal, -uLightDir), 0.0);
    float lit = 1.0;
#ifdef SHADOWS
    // Shadows fade out toward the edge of the shadowed square instead of ending on a line.
    float edge = max(abs(vShadow.x * 2.0 - 1.0), abs(vShadow.y * 2.0 - 1.0));
    float strength = uShadowStrength * clamp((1.0 - edge) * 6.0, 0.0, 1.0);
    if (strength > 0.0 && diffuse > 0.0 && vShadow.z < 1.0)
        lit = mix(1.0, texture(uShadowMap, vShadow.xyz), strength);
#endif
    color = albedo.rgb * (uAmbient + uLightColor * diffuse * lit);
#endif
#ifdef HAS_EMISSION
    color += texture(uEmissionMap, vUv * uEmissionST.xy + uEmissionST.zw).rgb * uEmissionColor;
#else
    color += uEmissionColor;
#endif
    color = mix(color, uFogColor, clamp(vFog, 0.0, 1.0));
    fragColor = vec4(color, albedo.a);
}
)";

// Depth only, for the shadow map; SKINNED and SKIN_JOINTS as in the lit shader.
inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
#ifdef SKINNED
layout(location = 12) in uvec4 aJoints;
layout(location = 13) in vec4 aWeights;
layout(location = 14) in float iJointBase;
uniform highp sampler2D uJointTex;
vec4 jointRow(int texel) { return texelFetch(uJointTex, ivec2(texel & 1023, texel >> 10), 0); }
#ifndef SKIN_JOINTS
#define SKIN_JOINTS 4
#endif
#endif
uniform mat4 uLightViewProj;
void main() {
    vec4 p = vec4(aPosition, 1.0);
#ifdef SKINNED
    ivec4 j = int(iJointBase + 0.5) + ivec4(aJoints) * 3;
#if SKIN_JOINTS == 1
    vec4 r0 = jointRow(j.x), r1 = jointRow(j.x + 1), r2 = jointRow(j.x + 2);
#elif SKIN_JOINTS == 2
    vec4 r0 = jointRow(j.x) * aWeights.x + jointRow(j.y) * aWeights.y;
    vec4 r1 = jointRow(j.x + 1) * aWeights.x + jointRow(j.y + 1) * aWeights.y;
    vec4 r2 = jointRow(j.x + 2) * aWeights.x + jointRow(j.y + 2) * aWeights.y;
#else
    vec4 r0 = jointRow(j.x) * aWeights.x + jointRow(j.y) * aWeights.y + jointRow(j.z) * aWeights.z + jointRow(j.w) * aWeights.w;
    vec4 r1 = jointRow(j.x + 1) * aWeights.x + jointRow(j.y + 1) * aWeights.y + jointRow(j.z + 1) * aWeights.z + jointRow(j.w + 1) * aWeights.w;
    vec4 r2 = jointRow(j.x + 2) * aWeights.x + jointRow(j.y + 2) * aWeights.y + jointRow(j.z + 2) * aWeights.z + jointRow(j.w + 2) * aWeights.w;
#endif
    p = vec4(dot(r0, p), dot(r1, p), dot(r2, p), 1.0);
#endif
    gl_Position = uLightViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * p;
}
)";

inline constexpr const char* kShadowFragment = R"(#version 330 core
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Particles and trails: world-space vertices made on the CPU, coloured, fogged.
inline constexpr const char* kEffectVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform vec3 uFog;
out vec4 vColor;
out vec2 vUv;
out float vFog;
void main() {
    vColor = aColor;
    vUv = aUv;
    float depth = dot(aPosition - uCameraPos, uCameraForward);
    vFog = uFog.z > 0.5 ? (uFog.y > uFog.x ? (depth - uFog.x) / (uFog.y - uFog.x) : (depth >= uFog.y ? 1.0 : 0.0)) : 0.0;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kEffectFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
in float vFog;
uniform float uRound;      // 1: a soft disc (particles), 0: a flat strip (trails)
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    float a = vColor.a;
    if (uRound > 0.5) a *= clamp(1.0 - length(vUv * 2.0 - 1.0), 0.0, 1.0) * 2.0;
    if (a <= 0.003) discard;
    fragColor = vec4(mix(vColor.rgb, uFogColor, clamp(vFog, 0.0, 1.0)), min(a, 1.0));
}
)";

} // namespace engine::shaders
