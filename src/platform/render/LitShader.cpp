#include "platform/render/LitShader.h"

#include <algorithm>

#include "platform/render/SkinnedMeshRenderer.h"

namespace nyx {

namespace {

// The bone inputs of a skinned vertex and the blend of its four bones' matrices (uBones hold bind
// space to world), for the vertex shaders that follow it.
const char* kSkinning = R"(
#if SKINNED
layout(location = 4) in vec4 aBones;
layout(location = 5) in vec4 aWeights;
uniform mat4 uBones[MAX_BONES];
mat4 SkinMatrix() {
    return uBones[int(aBones.x)] * aWeights.x + uBones[int(aBones.y)] * aWeights.y +
           uBones[int(aBones.z)] * aWeights.z + uBones[int(aBones.w)] * aWeights.w;
}
#endif
)";

// Every lit variant's vertex shader, after SkinningHead; SHADOW is defined in front. With the shadow map the
// vertex's place in it is found here (exact between the corners, it is linear in the world position), pushed
// off the surface toward the light against acne and biased in depth.
const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uViewProj;
uniform vec2 uUVScale;
#if !SKINNED
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
#endif
#if SHADOW
uniform mat4 uShadowMatrix;
uniform vec3 uShadowLightPos;
out vec4 vShadow;
#endif
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
void main() {
#if SKINNED
    mat4 s = SkinMatrix();
    vec4 w = s * vec4(aPos, 1.0);
    vNormal = mat3(s) * aNormal;
#else
    vec4 w = uModel * vec4(aPos, 1.0);
    vNormal = uNormalMatrix * aNormal;
#endif
    vWorld = w.xyz;
    vUV = aUV * uUVScale;
#if SHADOW
    vec3 n = normalize(vNormal);
    if (dot(n, uShadowLightPos - w.xyz) < 0.0) n = -n;
    vShadow = uShadowMatrix * vec4(w.xyz + n * 0.015, 1.0);
    vShadow.z -= 0.0008 * vShadow.w;
#endif
    gl_Position = uViewProj * w;
}
)";

// Light k of the program: position (w 1) or the direction toward the light (w 0, no falloff),
// colour times intensity with 1 / range^2 in w; spot lights also have their direction with the
// cos of the outer half angle in w, and the cos of the inner half angle, the shadow strength and
// 1 / (the inner cos - the outer cos).
const char* kHead = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
layout(location = 0) out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform float uSmooth;
uniform float uReceiveShadows;
)";

const char* kTexture = R"(
uniform sampler2D uTex;
)";

const char* kFog = R"(
uniform vec4 uFog;  // mode, density, start, end
uniform vec3 uFogColor;
)";

// A fixed noise over the surface's texture coordinates for dissolving ("_Cutout"): cells whose
// value is below the cutout are gone, those just above it glow at the burning edge.
const char* kCutout = R"(
uniform float uCutout;
float DissolveNoise(vec2 uv) {
    vec2 c = floor(uv * 24.0);
    return fract(sin(dot(c, vec2(12.9898, 78.233))) * 43758.5453);
}
)";

// One bilinear comparison: the hardware blends the four nearest texels (soft edges). Only the
// spot light's cone is lit and the map covers a little more than the cone, so what lies outside
// the map (or behind the light) needs no test of its own: the light does not reach it.
const char* kShadow = R"(
uniform sampler2DShadow uShadowMap;
in vec4 vShadow;
)";

// The flashlight's visible beam: light scattered by the air inside its cone between the eye and
// the surface, summed at a few points along the way (dithered per pixel against banding). Along
// the ray the offset from the beam's origin is linear, so its length and its angle to the axis
// come from a few sums made once per pixel (BeamPass::SetHaze gives the parts that do not change).
// `dir` is the unit direction from the eye to the surface, `rl` the distance.
constexpr int kBeamSamples = 6;
const char* kBeam = R"(
uniform vec3 uBeamDir;
uniform vec4 uBeamEye;   // the eye's offset from the beam's origin, and its square length
uniform vec4 uBeamCone;  // cos off the axis to 0..1 (scale, offset); 1 / range; 1 / start distance
uniform vec2 uBeamAlong; // the eye's offset along the axis times the cone's scale; the farthest distance summed
uniform vec3 uBeamColor; // colour times density
vec3 BeamHaze(vec3 dir, float rl) {
    float len = min(rl, uBeamAlong.y);
    float jitter = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    float step = len * BEAM_STEP;
    float a1 = dot(dir, uBeamDir) * uBeamCone.x;
    float c1 = 2.0 * dot(uBeamEye.xyz, dir);
    float t = step * jitter;
    float sum = 0.0;
BEAM_SAMPLES
    return uBeamColor * (sum * step);
}
)";

}  // namespace

// The haze's function, its samples written out one by one as the lights are.
std::string BeamHazeSource() {
    std::string sample = R"(
    {
        float dist2 = max(uBeamEye.w + t * (c1 + t), 1e-8);
        float inv = inversesqrt(dist2);
        float dist = dist2 * inv;
        float k = clamp((uBeamAlong.x + a1 * t) * inv + uBeamCone.y, 0.0, 1.0);
        float q = clamp(dist * uBeamCone.w, 0.0, 1.0);
        float x = dist * uBeamCone.z;
        sum += k * k * (3.0 - 2.0 * k) * q * q * (3.0 - 2.0 * q) * max(1.0 - x, 0.0) / (1.0 + 8.0 * x * x);
        t += step;
    }
)";
    std::string samples;
    for (int i = 0; i < kBeamSamples; ++i)
        samples += sample;
    std::string s = kBeam;
    const std::string step = "BEAM_STEP", all = "BEAM_SAMPLES\n";
    s.replace(s.find(step), step.size(), "(1.0 / " + std::to_string(kBeamSamples) + ".0)");
    s.replace(s.find(all), all.size(), samples);
    return s;
}

namespace {

std::string LightCode(const LitVariant& v, int k) {
    std::string i = std::to_string(k);
    std::string s = "    {\n";
    s += "        vec3 d = uLightPos[" + i + "].xyz - vWorld * uLightPos[" + i + "].w;\n";
    s += "        float dist2 = dot(d, d);\n";
    s += "        vec3 l = d * inversesqrt(max(dist2, 1e-8));\n";
    s += "        float x2 = dist2 * uLightColor[" + i + "].w;\n";
    s += "        float att = clamp((1.0 - x2) * 3.0, 0.0, 1.0) / (1.0 + 25.0 * x2);\n";
    if (k < v.spots) {  // between the outer and the inner cone (uSpotParams.z: 1 / their cosines' difference)
        s += "        float cone = clamp((dot(-l, uSpotDir[" + i + "].xyz) - uSpotDir[" + i +
             "].w) * uSpotParams[" + i + "].z, 0.0, 1.0);\n";
        s += "        att *= cone * cone * (3.0 - 2.0 * cone);\n";
    }
    s += "        vec3 c = uLightColor[" + i + "].rgb * (att * max(dot(n, l), 0.0));\n";
    if (k == 0 && v.shadow)
        s += "        c *= mix(1.0, textureProj(uShadowMap, vShadow), uSpotParams[0].y * uReceiveShadows);\n";
    s += "        light += c;\n";
    s += "        float nh = max(dot(n, normalize(l + v)), 0.0);\n";
    s += "        float nh2 = nh * nh, nh4 = nh2 * nh2, nh8 = nh4 * nh4;\n";
    s += "        specular += c * (nh8 * nh8);\n";
    s += "    }\n";
    return s;
}

}  // namespace

int LitVariant::Key() const {
    LitVariant v = Normalized();
    int k = v.lights;
    k = k * (kMaxLights + 1) + v.spots;
    k = k * 4 + v.fog;
    for (bool bit : {v.shadow, v.beam, v.hazeMap, v.texture, v.cutout, v.unlit, v.skinned})
        k = k * 2 + (bit ? 1 : 0);
    return k;
}

LitVariant LitVariant::Normalized() const {
    LitVariant v = *this;
    v.lights = v.unlit ? 0 : std::clamp(v.lights, 0, kMaxLights);
    v.spots = std::clamp(v.spots, 0, v.lights);
    v.shadow = v.shadow && v.spots > 0;
    v.fog = std::clamp(v.fog, 0, 3);
    v.hazeMap = v.hazeMap && v.beam;
    return v;
}

std::string SkinningHead(bool skinned) {
    return std::string("#define SKINNED ") + (skinned ? "1" : "0") + "\n#define MAX_BONES " +
           std::to_string(SkinnedMeshRenderer::kMaxBones) + "\n" + kSkinning;
}

std::string LitVertexSource(const LitVariant& in) {
    LitVariant v = in.Normalized();
    return SkinningHead(v.skinned) + "#define SHADOW " + (v.shadow ? "1" : "0") + "\n" + kVertex;
}

std::string LitFragmentSource(const LitVariant& in) {
    LitVariant v = in.Normalized();

    std::string s = kHead;
    if (v.texture) s += kTexture;
    if (v.fog) s += kFog;
    if (v.cutout) s += kCutout;
    if (v.shadow) s += kShadow;
    if (v.hazeMap)
        s += "uniform sampler2D uHazeMap;\nuniform vec4 uHazePlace;  // the view's corner; the map's "
             "coordinates per pixel\n";
    else if (v.beam)
        s += BeamHazeSource();
    if (v.lights > 0) {
        std::string n = std::to_string(v.lights);
        s += "uniform vec4 uLightPos[" + n + "];\nuniform vec4 uLightColor[" + n + "];\n";
    }
    if (v.spots > 0) {
        std::string n = std::to_string(v.spots);
        s += "uniform vec4 uSpotDir[" + n + "];\nuniform vec4 uSpotParams[" + n + "];\n";
    }

    s += "void main() {\n";
    if (v.cutout) {
        s += "    float noise = DissolveNoise(vUV) * 0.999;\n";
        s += "    if (noise < uCutout) discard;\n";
        s += "    float edge = uCutout > 0.0 ? 1.0 - smoothstep(0.0, 0.08, noise - uCutout) : 0.0;\n";
    }
    s += v.texture ? "    vec4 base = uColor * texture(uTex, vUV);\n" : "    vec4 base = uColor;\n";
    // The way to the eye and its length, shared by the highlights, the haze and the fog.
    if (v.lights > 0 || (v.beam && !v.hazeMap) || v.fog) {
        s += "    vec3 toEye = uCamPos - vWorld;\n";
        s += "    float eyeDist2 = max(dot(toEye, toEye), 1e-12);\n";
        s += "    float invEyeDist = inversesqrt(eyeDist2);\n";
        s += "    float eyeDist = eyeDist2 * invEyeDist;\n";
    }
    if (v.unlit) {
        s += "    vec3 col = base.rgb + uEmission;\n";
    } else {
        s += "    vec3 n = normalize(vNormal);\n";
        s += "    if (!gl_FrontFacing) n = -n;\n";
        s += "    vec3 light = uAmbient;\n";
        if (v.lights > 0) {
            s += "    vec3 v = toEye * invEyeDist;\n";
            s += "    vec3 specular = vec3(0.0);\n";
            for (int k = 0; k < v.lights; ++k)
                s += LightCode(v, k);
            s += "    vec3 col = base.rgb * light + specular * uSmooth + uEmission;\n";
        } else {
            s += "    vec3 col = base.rgb * light + uEmission;\n";
        }
    }
    if (v.hazeMap)
        s += "    col += texture(uHazeMap, (gl_FragCoord.xy - uHazePlace.xy) * uHazePlace.zw).rgb;\n";
    else if (v.beam)
        s += "    col += BeamHaze(toEye * -invEyeDist, eyeDist);\n";
    switch (v.fog) {
        case 1:
            s += "    float fog = clamp((uFog.w - eyeDist) / max(uFog.w - uFog.z, 1e-4), 0.0, 1.0);\n";
            break;
        case 2:
            s += "    float fog = exp(-uFog.y * eyeDist);\n";
            break;
        case 3:
            s += "    float fogD = uFog.y * eyeDist;\n    float fog = exp(-fogD * fogD);\n";
            break;
        default:
            break;
    }
    if (v.fog) s += "    col = mix(uFogColor, col, fog);\n";
    if (v.cutout) s += "    col += edge * (uEmission + vec3(0.6, 0.5, 0.3));\n";
    s += "    fragColor = vec4(col, base.a);\n}\n";
    return s;
}

}  // namespace nyx
