#pragma once
// The renderer's own GPU programs (GLSL 3.30 / ES 3.00 common subset, without the version line).
namespace nyx::shaders {

// The lit programs are written per variant (LitShader.cpp).

// Depth only, for the shadow map and the depth pre-pass; put after SkinningHead (LitShader.h), so
// that skinned vertices follow their bones.
inline const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
#if !SKINNED
uniform mat4 uModel;
#endif
void main() {
#if SKINNED
    mat4 m = SkinMatrix();
#else
    mat4 m = uModel;
#endif
    gl_Position = uViewProj * (m * vec4(aPos, 1.0));
}
)";
inline const char* kDepthFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The outline: the mesh pushed out along its smoothed normals by a fixed number of pixels.
inline const char* kOutlineVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec3 aExtra;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec2 uViewport;
uniform float uWidth;
void main() {
    vec4 clip = uViewProj * (uModel * vec4(aPos, 1.0));
    vec3 n = normalize(uNormalMatrix * aExtra);
    vec4 cn = uViewProj * vec4(n, 0.0);
    vec2 dir = cn.xy;
    float len = length(dir);
    if (len > 1e-5) clip.xy += dir / len * uWidth * 2.0 / uViewport * clip.w;
    gl_Position = clip;
}
)";
inline const char* kColorFragment = R"(
layout(location = 0) out vec4 fragColor;
uniform vec4 uColor;
void main() { fragColor = uColor; }
)";

// Particles: soft round sprites with per-vertex colour.
inline const char* kParticleVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aExtra;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aExtra;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";
inline const char* kParticleFragment = R"(
in vec2 vUV;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    float r = length(vUV * 2.0 - 1.0);
    float a = smoothstep(1.0, 0.0, r);
    fragColor = vec4(vColor.rgb, vColor.a * a * a);
}
)";

// The volumetric beam: an additive cone, brightest along its axis and near the lamp.
inline const char* kBeamVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out float vAlong;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMatrix * aNormal;
    vAlong = aPos.z;
    gl_Position = uViewProj * w;
}
)";
inline const char* kBeamFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in float vAlong;
layout(location = 0) out vec4 fragColor;
uniform vec3 uCamPos;
uniform vec4 uColor;
uniform float uIntensity;
uniform float uStart;
void main() {
    vec3 v = normalize(uCamPos - vWorld);
    float facing = abs(dot(normalize(vNormal), v));
    float along = clamp(vAlong, 0.0, 1.0);
    float fade = (1.0 - along) * (1.0 - along) * smoothstep(0.0, max(uStart, 0.001), along);
    float camNear = smoothstep(0.1, 0.6, length(uCamPos - vWorld));
    fragColor = vec4(uColor.rgb * uIntensity * fade * facing * facing * camNear, 1.0);
}
)";

// Full-screen passes: one triangle made from the vertex index.
inline const char* kFullscreenVertex = R"(
out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
inline const char* kCopyFragment = R"(
in vec2 vUV;
layout(location = 0) out vec4 fragColor;
uniform sampler2D _MainTex;
void main() { fragColor = vec4(texture(_MainTex, vUV).rgb, 1.0); }
)";

// The finished picture's passes: what each reads.
inline const char* kPictureHead = R"(
in vec2 vUV;
layout(location = 0) out vec4 fragColor;
uniform sampler2D _MainTex;
uniform float uTime;
uniform vec2 uRes;
)";

// The blood overlay: dark red creeping in from the edges; more of it for a larger amount.
inline const char* kBloodFunctions = R"(
uniform float uAmount;
float BloodHash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float BloodNoise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(BloodHash(i), BloodHash(i + vec2(1, 0)), f.x),
               mix(BloodHash(i + vec2(0, 1)), BloodHash(i + vec2(1, 1)), f.x), f.y);
}
vec3 Blood(vec3 c) {
    vec2 p = vUV * vec2(uRes.x / uRes.y, 1.0);
    float n = BloodNoise(p * 6.0) * 0.6 + BloodNoise(p * 17.0) * 0.3 + BloodNoise(p * 41.0) * 0.1;
    vec2 d = abs(vUV - 0.5) * 2.0;
    float edge = max(d.x, d.y) * 0.6 + length(d) * 0.4;
    float reach = 1.05 - clamp(uAmount, 0.0, 1.5) * 0.6;
    float m = smoothstep(reach, reach + 0.25, edge + (n - 0.5) * 0.45);
    float pulse = 0.9 + 0.1 * sin(uTime * 2.5);
    vec3 blood = vec3(0.35, 0.0, 0.01) * (0.6 + 0.4 * n) * pulse;
    return mix(c, blood, m * min(1.0, 0.35 + uAmount));
}
)";
inline const char* kBloodMain = R"(
void main() { fragColor = vec4(Blood(texture(_MainTex, vUV).rgb), 1.0); }
)";

// Post-processing while the monster hunts; with BLOOD the blood overlay in the same pass.
inline const char* kPostMain = R"(
uniform float uVignette;
uniform float uGrain;
uniform float uChroma;
uniform float uDesat;
float Hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
void main() {
    vec2 d = vUV - 0.5;
    vec2 shift = d * uChroma * 0.012;
    vec3 c;
    c.r = texture(_MainTex, vUV + shift).r;
    c.g = texture(_MainTex, vUV).g;
    c.b = texture(_MainTex, vUV - shift).b;
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(c, vec3(luma), uDesat);
    float r = length(d * vec2(1.0, uRes.y / uRes.x) * 1.6);
    c *= 1.0 - uVignette * smoothstep(0.35, 1.05, r);
    float g = Hash(floor(vUV * uRes) + fract(uTime * 7.13) * 91.7) - 0.5;
    c += g * uGrain * 0.12;
    c = max(c, 0.0);
#if BLOOD
    c = Blood(min(c, 1.0));  // as the picture between the two passes held it
#endif
    fragColor = vec4(c, 1.0);
}
)";

}  // namespace nyx::shaders
