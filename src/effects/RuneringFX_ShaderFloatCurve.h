#pragma once
// Drives one float property of a renderer's material (a dissolve's "_Cutout" by default) along a
// curve over one run of `GraphTimeMultiplier` seconds from each switching-on (see
// RuneringFX_ShaderPropertyRun).
#include "effects/RuneringFX_ShaderPropertyRun.h"
#include "platform/animation/AnimationCurve.h"

namespace nyx {

class RuneringFX_ShaderFloatCurve : public RuneringFX_ShaderPropertyRun {
    NYX_COMPONENT(RuneringFX_ShaderFloatCurve)
public:
    RuneringFX_ShaderProperties ShaderFloatProperty = RuneringFX_ShaderProperties::_Cutout;
    AnimationCurve FloatCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    float GraphTimeMultiplier = 1;  // seconds of one run
    float GraphIntensityMultiplier = 1;

    template <class V>
    void fields(V& v) {
        v("ShaderFloatProperty", ShaderFloatProperty);
        v("FloatCurve", FloatCurve);
        v("GraphTimeMultiplier", GraphTimeMultiplier);
        v("GraphIntensityMultiplier", GraphIntensityMultiplier);
        v("IsLoop", IsLoop);
        v("rend", rend);
    }

protected:
    RuneringFX_ShaderProperties property() const override { return ShaderFloatProperty; }
    float runSeconds() const override { return GraphTimeMultiplier; }
    void Write(float t) override;
};

}  // namespace nyx
