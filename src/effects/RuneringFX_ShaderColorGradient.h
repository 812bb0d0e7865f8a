#pragma once
// Drives one colour property of a renderer's material ("_TintColor" by default): the material's
// own colour of that property times a gradient over one run of `TimeMultiplier` seconds from each
// switching-on (see RuneringFX_ShaderPropertyRun).
#include "effects/RuneringFX_ShaderPropertyRun.h"
#include "platform/animation/Gradient.h"

namespace nyx {

class RuneringFX_ShaderColorGradient : public RuneringFX_ShaderPropertyRun {
    NYX_COMPONENT(RuneringFX_ShaderColorGradient)
public:
    RuneringFX_ShaderProperties ShaderColorProperty = RuneringFX_ShaderProperties::_TintColor;
    nyx::Gradient Color;       // over normalised time
    float TimeMultiplier = 1;  // seconds of one run
    nyx::Color startColor;     // the material's own value of the property

    template <class V>
    void fields(V& v) {
        v("ShaderColorProperty", ShaderColorProperty);
        v("Color", Color);
        v("TimeMultiplier", TimeMultiplier);
        v("IsLoop", IsLoop);
        v("rend", rend);
    }

protected:
    RuneringFX_ShaderProperties property() const override { return ShaderColorProperty; }
    float runSeconds() const override { return TimeMultiplier; }
    void Write(float t) override;
    void ReadMaterial() override;
};

}  // namespace nyx
