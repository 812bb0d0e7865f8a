/*
 * Runs the camera picture through one pass of the glitch shader. Awake finds the shader, builds
 * the material and loads the noise texture, whose maker is registered under the same name during
 * static initialisation. OnRenderImage then sends the current values and draws. Without a
 * supported shader the component switches itself off.
 */
#include "effects/GlitchImageEffect.h"

#include "platform/render/RenderTexture.h"

namespace nyx {

NYX_REGISTER_COMPONENT(GlitchImageEffect);

namespace {
/// The built-in "GlitchNoiseTex": 64 x 64 texels of coloured noise, the same every run.
std::shared_ptr<Texture> MakeNoise() {
    constexpr int kSize = 64;
    std::vector<unsigned char> px(kSize * kSize * 4);
    std::uint32_t s = 0x1234567u;
    for (auto& b : px) {
        // A linear congruential step that relies on unsigned wrap-around. The top byte is used
        // because the low bits of such a generator repeat soonest.
        s = s * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(s >> 24);
    }
    auto t = Texture::FromPixels(GlitchImageEffect::kNoiseTextureName, kSize, kSize, std::move(px));
    t->smooth = false;
    return t;
}
// The bool exists only so that its initialiser performs the registration.
const bool kNoiseRegistered = [] {
    Texture::RegisterBuiltin(GlitchImageEffect::kNoiseTextureName, &MakeNoise);
    return true;
}();
}  // namespace

void GlitchImageEffect::Awake() {
    shader = Shader::Find(kShaderName);
    if (!shader || !shader->isSupported()) {
        SetEnabled(false);
        return;
    }
    mtrl = std::make_shared<Material>(shader);
    mtrl->name = "GlitchImageEffect";
    noiseTex = Assets::Load<Texture>(kNoiseTextureName);
}

void GlitchImageEffect::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
    if (!mtrl || !mtrl->shader || !mtrl->shader->isSupported()) {
        SetEnabled(false);
        return;  // the picture passes unchanged
    }
    // Sent on every call, so a field changed at run time shows in the next picture.
    mtrl->SetFloat("_Blend", blend);
    mtrl->SetFloat("_Frequency", frequency);
    mtrl->SetFloat("_Interference", interference);
    mtrl->SetFloat("_Noise", noise);
    mtrl->SetFloat("_ScanLine", scanLine);
    mtrl->SetFloat("_Colored", colored);
    if (noiseTex) mtrl->SetTexture("_NoiseTex", noiseTex);
    mtrl->SetFloat("_IntensityType3", intensityType3);
    mtrl->SetFloat("_Lines", lines);
    mtrl->SetFloat("_ScanSpeed", scanSpeed);
    mtrl->SetFloat("_LinesThreshold", linesThreshold);
    mtrl->SetFloat("_Exposure", exposure);
    // The enum value is the pass index, so its numbers must follow the order of the shader's
    // passes.
    Graphics::Blit(source, &destination, mtrl.get(), static_cast<int>(type));
}

void GlitchImageEffect::OnDestroy() {
    shader.reset();
    mtrl.reset();      // destroyed at once: nothing else holds it
    noiseTex.reset();  // back to the asset cache, which frees it when nothing else uses it
}

}  // namespace nyx
