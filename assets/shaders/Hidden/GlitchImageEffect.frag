// The video-glitch effect: four passes, one per glitch type. Each pass reads the picture
// (_MainTex), the noise texture (_NoiseTex) and the effect's values, and blends its result over
// the picture by _Blend.
uniform sampler2D _NoiseTex;
uniform float _Blend;
uniform float _Frequency;
uniform float _Interference;
uniform float _Noise;
uniform float _ScanLine;
uniform float _Colored;
uniform float _IntensityType3;
uniform float _Lines;
uniform float _ScanSpeed;
uniform float _LinesThreshold;
uniform float _Exposure;

float Rand(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
vec4 Noise(vec2 uv) { return texture(_NoiseTex, uv); }

#pass
// Type 1: rows torn sideways in bands, interference ripples, grain and scan lines.
void main() {
    vec2 uv = vUV;
    float t = _Time * _Frequency;
    float band = floor(uv.y * 24.0 + Noise(vec2(t * 0.37, 0.5)).r * 8.0);
    float tear = (Noise(vec2(band / 24.0, fract(t * 0.13))).g - 0.5) * 0.08;
    tear *= step(0.55, Noise(vec2(fract(t * 0.07), band / 24.0)).b);
    uv.x += tear + sin(uv.y * _Interference + t * 6.0) * 0.0025;
    vec3 src = texture(_MainTex, vUV).rgb;
    vec3 c;
    c.r = texture(_MainTex, uv + vec2(_Colored * 0.02, 0.0)).r;
    c.g = texture(_MainTex, uv).g;
    c.b = texture(_MainTex, uv - vec2(_Colored * 0.02, 0.0)).b;
    c += (Rand(uv * 731.0 + t) - 0.5) * _Noise;
    c *= 1.0 - _ScanLine * 0.25 * (0.5 + 0.5 * sin(vUV.y * _MainTex_TexelSize.w * 3.14159));
    fragColor = vec4(mix(src, c, _Blend), 1.0);
}

#pass
// Type 2: the colour channels jump apart and blocks of the picture slip.
void main() {
    float t = floor(_Time * _Frequency * 12.0);
    vec2 block = floor(vUV * vec2(16.0, 9.0));
    vec4 n = Noise(block / 32.0 + vec2(t * 0.031, t * 0.017));
    vec2 shift = (n.rg - 0.5) * 0.06 * step(0.6, n.b);
    vec3 src = texture(_MainTex, vUV).rgb;
    vec3 c;
    c.r = texture(_MainTex, vUV + shift + vec2(_Colored * 0.03, 0.0)).r;
    c.g = texture(_MainTex, vUV + shift * 0.5).g;
    c.b = texture(_MainTex, vUV - shift - vec2(_Colored * 0.03, 0.0)).b;
    c += (Rand(vUV * 523.0 + t) - 0.5) * _Noise;
    fragColor = vec4(mix(src, c, _Blend), 1.0);
}

#pass
// Type 3: a strong glitch; its strength is _IntensityType3.
void main() {
    float t = _Time * _Frequency;
    float k = _IntensityType3 * 0.01;
    vec2 uv = vUV;
    vec4 n = Noise(vec2(floor(uv.y * 40.0) / 40.0, fract(t * 0.5)));
    uv.x += (n.r - 0.5) * k * 2.0;
    uv.y += (n.g - 0.5) * k * 0.5;
    vec3 src = texture(_MainTex, vUV).rgb;
    vec3 c = texture(_MainTex, fract(uv)).rgb;
    float invert = step(1.0 - k * 0.3, n.b);
    c = mix(c, 1.0 - c, invert);
    c += (Rand(uv * 977.0 + t) - 0.5) * _Noise * 2.0;
    fragColor = vec4(mix(src, c, _Blend), 1.0);
}

#pass
// Type 4: bright scan lines rolling down the picture.
void main() {
    vec3 src = texture(_MainTex, vUV).rgb;
    float y = fract(vUV.y * _Lines / 8.0 + _Time * _ScanSpeed);
    float line = step(_LinesThreshold, fract(sin(floor(vUV.y * _Lines) * 12.9898 + floor(_Time * _ScanSpeed * 4.0)) * 43758.5453));
    vec3 c = src * (1.0 - _ScanLine * 0.3 * y) + line * _Exposure;
    c += (Rand(vUV * 611.0 + _Time) - 0.5) * _Noise;
    fragColor = vec4(mix(src, c, _Blend), 1.0);
}
