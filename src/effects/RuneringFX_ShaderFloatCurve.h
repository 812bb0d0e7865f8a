#pragma once
// Drives one float property of a renderer's material (a dissolve's "_Cutout" by default) along a
// curve over one run of `GraphTimeMultiplier` seconds from each switching-on, through the
// renderer's own property block so the shared material is left alone.
#include <string>

#include "effects/RuneringFX_ShaderProperties.h"
#include "platform/animation/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/MeshRenderer.h"

namespace nyx {

class RuneringFX_ShaderFloatCurve : public Component {
    NYX_COMPONENT(RuneringFX_ShaderFloatCurve)
public:
    RuneringFX_ShaderProperties ShaderFloatProperty = RuneringFX_ShaderProperties::_Cutout;
    AnimationCurve FloatCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    float GraphTimeMultiplier = 1;  // seconds of one run
    float GraphIntensityMultiplier = 1;
    bool IsLoop = false;
    bool canUpdate = false;
    float startTime = 0;
    int propertyID = -1;
    std::string shaderProperty;
    MaterialPropertyBlock props;
    Ref<MeshRenderer> rend;  // the object's own renderer unless the scene names another

    template <class V>
    void fields(V& v) {
        v("ShaderFloatProperty", ShaderFloatProperty);
        v("FloatCurve", FloatCurve);
        v("GraphTimeMultiplier", GraphTimeMultiplier);
        v("GraphIntensityMultiplier", GraphIntensityMultiplier);
        v("IsLoop", IsLoop);
        v("rend", rend);
    }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    bool ready_ = false;
};

}  // namespace nyx
