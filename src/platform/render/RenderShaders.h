#pragma once
// The renderer's own GPU programs (GLSL 3.30 / ES 3.00 common subset, without the version line).
namespace nyx::shaders {

constexpr int kMaxLights = 8;

// Lit surfaces: base colour x texture, ambient, spot/point/directional lights with one shadow
// map, a little specular, distance fog.
inline const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec2 uUVScale;
layout(location = 4) in vec4 aBones;
layout(location = 5) in vec4 aWeights;
uniform int uSkinned;  // 1: the vertex follows its bones (uBones hold bind space to world)
uniform mat4 uBones[32];
mat4 SkinMatrix() {
    return uBones[int(aBones.x)] * aWeights.x + uBones[int(aBones.y)] * aWeights.y +
           uBones[int(aBones.z)] * aWeights.z + uBones[int(aBones.w)] * aWeights.w;
}
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
void main() {
    vec4 w;
    if (uSkinned == 1) {
        mat4 s = SkinMatrix();
        w = s * vec4(aPos, 1.0);
        vNormal = mat3(s) * aNormal;
    } else {
        w = uModel * vec4(aPos, 1.0);
        vNormal = uNormalMatrix * aNormal;
    }
    vWorld = w.xyz;
    vUV = aUV * uUVScale;
    gl_Position = uViewProj * w;
}
)";

// Compiled once per number of lights (NUM_LIGHTS, 0..8, defined in front), with the
// shadow-casting light first when SHADOW_LIGHT is 1 and with the flashlight's beam when BEAM is 1: fixed
// loops run much faster on a software rasteriser than loops bounded by a uniform.
inline const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
layout(location = 0) out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTex;
uniform float uHasTex;
uniform float uCutout;
uniform float uUnlit;
uniform float uSmooth;
uniform float uReceiveShadows;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
#if NUM_LIGHTS > 0
uniform vec4 uLightPosRange[NUM_LIGHTS];
uniform vec4 uLightColor[NUM_LIGHTS];
uniform vec4 uLightDirCos[NUM_LIGHTS];
uniform vec4 uLightParams[NUM_LIGHTS];
#endif
#if SHADOW_LIGHT
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
#endif
uniform vec4 uFog;
uniform vec3 uFogColor;
#if BEAM
// The flashlight's visible beam: light scattered by the air inside its cone between the eye and
// the surface, summed at a few points along the way (dithered per pixel against banding).
uniform vec3 uBeamPos;
uniform vec3 uBeamDir;
uniform vec4 uBeamCone;  // cos of the outer half angle, cos of the inner one, range, start distance
uniform vec3 uBeamColor; // colour times density
vec3 BeamHaze(vec3 eye, vec3 surf) {
    vec3 r = surf - eye;
    float len = min(length(r), uBeamCone.z * 1.2);
    vec3 dir = normalize(r);
    float jitter = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    float step = len / 6.0;
    float sum = 0.0;
    for (int i = 0; i < 6; ++i) {
        vec3 p = eye + dir * (step * (float(i) + jitter));
        vec3 d = p - uBeamPos;
        float dist = length(d);
        float x = dist / uBeamCone.z;
        float cone = smoothstep(uBeamCone.x, uBeamCone.y, dot(d, uBeamDir) / max(dist, 1e-4));
        sum += cone * smoothstep(0.0, uBeamCone.w, dist) * clamp(1.0 - x, 0.0, 1.0) / (1.0 + 8.0 * x * x);
    }
    return uBeamColor * (sum * step);
}
#endif

#if SHADOW_LIGHT
// One bilinear comparison: the hardware blends the four nearest texels (soft edges).
float ShadowAt(vec3 world, vec3 n) {
    vec4 s = uShadowMatrix * vec4(world + n * 0.015, 1.0);
    if (s.w <= 0.0) return 1.0;
    vec3 p = s.xyz / s.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    p.z -= 0.0008;
    return texture(uShadowMap, p);
}
#endif

// A fixed noise over the surface's texture coordinates for dissolving ("_Cutout"): cells whose
// value is below the cutout are gone, those just above it glow at the burning edge.
float DissolveNoise(vec2 uv) {
    vec2 c = floor(uv * 24.0);
    return fract(sin(dot(c, vec2(12.9898, 78.233))) * 43758.5453);
}

void main() {
    float edge = 0.0;
    if (uCutout > 0.0) {
        float n = DissolveNoise(vUV) * 0.999;
        if (n < uCutout) discard;
        edge = 1.0 - smoothstep(0.0, 0.08, n - uCutout);
    }
    vec4 base = uColor;
    if (uHasTex > 0.5) base *= texture(uTex, vUV);
    vec3 col;
    if (uUnlit > 0.5) {
        col = base.rgb + uEmission;
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 light = uAmbient;
#if NUM_LIGHTS > 0
        vec3 v = normalize(uCamPos - vWorld);
        vec3 specular = vec3(0.0);
        for (int i = 0; i < NUM_LIGHTS; ++i) {
            vec3 l;
            float att = 1.0;
            float type = uLightColor[i].w;
            if (type > 0.5 && type < 1.5) {
                l = -uLightDirCos[i].xyz;
            } else {
                vec3 d = uLightPosRange[i].xyz - vWorld;
                float dist2 = dot(d, d);
                l = d * inversesqrt(max(dist2, 1e-8));
                float x2 = dist2 / (uLightPosRange[i].w * uLightPosRange[i].w);
                att = clamp((1.0 - x2) * 3.0, 0.0, 1.0) / (1.0 + 25.0 * x2);
                if (type < 0.5) att *= smoothstep(uLightDirCos[i].w, uLightParams[i].x, dot(-l, uLightDirCos[i].xyz));
            }
            float ndl = max(dot(n, l), 0.0);
            vec3 c = uLightColor[i].rgb * att;
#if SHADOW_LIGHT
            if (i == 0 && uReceiveShadows > 0.5 && att * ndl > 0.0) c *= mix(1.0, ShadowAt(vWorld, n), uLightParams[0].z);
#endif
            light += c * ndl;
            float nh = max(dot(n, normalize(l + v)), 0.0);
            float nh2 = nh * nh, nh4 = nh2 * nh2, nh8 = nh4 * nh4;
            specular += c * (nh8 * nh8 * uSmooth * ndl);
        }
        col = base.rgb * light + specular + uEmission;
#else
        col = base.rgb * light + uEmission;
#endif
    }
#if BEAM
    col += BeamHaze(uCamPos, vWorld);
#endif
    if (uFog.x > 0.5) {
        float dist = length(uCamPos - vWorld);
        float f;
        if (uFog.x < 1.5) f = clamp((uFog.w - dist) / max(uFog.w - uFog.z, 1e-4), 0.0, 1.0);
        else if (uFog.x < 2.5) f = exp(-uFog.y * dist);
        else f = exp(-(uFog.y * dist) * (uFog.y * dist));
        col = mix(uFogColor, col, f);
    }
    col += edge * (uEmission + vec3(0.6, 0.5, 0.3));
    fragColor = vec4(col, base.a);
}
)";

// Depth only, for the shadow map and the depth pre-pass.
inline const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
layout(location = 4) in vec4 aBones;
layout(location = 5) in vec4 aWeights;
uniform int uSkinned;  // 1: the vertex follows its bones (uBones hold bind space to world)
uniform mat4 uBones[32];
mat4 SkinMatrix() {
    return uBones[int(aBones.x)] * aWeights.x + uBones[int(aBones.y)] * aWeights.y +
           uBones[int(aBones.z)] * aWeights.z + uBones[int(aBones.w)] * aWeights.w;
}
void main() {
    vec4 local = vec4(aPos, 1.0);
    gl_Position = uViewProj * (uSkinned == 1 ? SkinMatrix() * local : uModel * local);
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

// Post-processing while the monster hunts.
inline const char* kPostFragment = R"(
in vec2 vUV;
layout(location = 0) out vec4 fragColor;
uniform sampler2D _MainTex;
uniform float uVignette;
uniform float uGrain;
uniform float uChroma;
uniform float uDesat;
uniform float uTime;
uniform vec2 uRes;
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
    fragColor = vec4(max(c, 0.0), 1.0);
}
)";

// The blood overlay: dark red creeping in from the edges; more of it for a larger amount.
inline const char* kBloodFragment = R"(
in vec2 vUV;
layout(location = 0) out vec4 fragColor;
uniform sampler2D _MainTex;
uniform float uAmount;
uniform vec2 uRes;
uniform float uTime;
float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float Noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1, 0)), f.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), f.x), f.y);
}
void main() {
    vec3 c = texture(_MainTex, vUV).rgb;
    vec2 p = vUV * vec2(uRes.x / uRes.y, 1.0);
    float n = Noise(p * 6.0) * 0.6 + Noise(p * 17.0) * 0.3 + Noise(p * 41.0) * 0.1;
    vec2 d = abs(vUV - 0.5) * 2.0;
    float edge = max(d.x, d.y) * 0.6 + length(d) * 0.4;
    float reach = 1.05 - clamp(uAmount, 0.0, 1.5) * 0.6;
    float m = smoothstep(reach, reach + 0.25, edge + (n - 0.5) * 0.45);
    float pulse = 0.9 + 0.1 * sin(uTime * 2.5);
    vec3 blood = vec3(0.35, 0.0, 0.01) * (0.6 + 0.4 * n) * pulse;
    fragColor = vec4(mix(c, blood, m * min(1.0, 0.35 + uAmount)), 1.0);
}
)";

}  // namespace nyx::shaders
