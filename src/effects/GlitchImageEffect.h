#pragma once
// A full-screen video-glitch effect on a camera: passes its twelve values and a noise texture to
// the glitch shader and draws the picture through the shader pass its type selects.
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace nyx {

class GlitchImageEffect : public Component {
    NYX_COMPONENT(GlitchImageEffect)
public:
    enum class GlitchType { Type1 = 0, Type2 = 1, Type3 = 2, Type4 = 3 };  // the shader pass

    GlitchType type = GlitchType::Type1;
    float blend = 1;                    // "_Blend"
    float frequency = 1;                // "_Frequency"
    float interference = 130;           // "_Interference"
    float noise = 0.15f;                // "_Noise"
    float scanLine = 1;                 // "_ScanLine"
    float colored = 0.25f;              // "_Colored"
    float intensityType3 = 10;          // "_IntensityType3"
    float lines = 240;                  // "_Lines"
    float scanSpeed = 2;                // "_ScanSpeed"
    float linesThreshold = 0.7f;        // "_LinesThreshold"
    float exposure = 0.3f;              // "_Exposure"
    std::shared_ptr<Shader> shader;     // found at creation
    std::shared_ptr<Material> mtrl;     // built at creation, owned
    std::shared_ptr<Texture> noiseTex;  // loaded at creation, owned; "_NoiseTex"

    template <class V>
    void fields(V& v) {
        v("type", type);
        v("blend", blend);
        v("frequency", frequency);
        v("interference", interference);
        v("noise", noise);
        v("scanLine", scanLine);
        v("colored", colored);
        v("intensityType3", intensityType3);
        v("lines", lines);
        v("scanSpeed", scanSpeed);
        v("linesThreshold", linesThreshold);
        v("exposure", exposure);
    }

    static constexpr const char* kShaderName = "Hidden/GlitchImageEffect";
    static constexpr const char* kNoiseTextureName = "GlitchNoiseTex";

    void Awake() override;
    bool IsImageEffect() const override { return true; }
    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override;
    void OnDestroy() override;
};

}  // namespace nyx
