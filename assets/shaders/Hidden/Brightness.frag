// Brightness: the picture scaled by _Brightness (1 leaves it as it is).
uniform float _Brightness;

#pass
void main() {
    fragColor = vec4(texture(_MainTex, vUV).rgb * _Brightness, 1.0);
}
