#pragma once
// Drives one colour property of a renderer's material ("_TintColor" by default): the material's
// own colour of that property times a gradient over one run of `TimeMultiplier` seconds from each
// switching-on, through the renderer's own property block.
#include <string>

#include "effects/RuneringFX_ShaderProperties.h"
#include "platform/animation/Gradient.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/MeshRenderer.h"

namespace nyx {

class RuneringFX_ShaderColorGradient : public Component {
    NYX_COMPONENT(RuneringFX_ShaderColorGradient)
public:
    RuneringFX_ShaderProperties ShaderColorProperty = RuneringFX_ShaderProperties::_TintColor;
    nyx::Gradient Color;       // over normalised time
    float TimeMultiplier = 1;  // seconds of one run
    bool IsLoop = false;
    bool canUpdate = false;
    int propertyID = -1;
    float startTime = 0;
    nyx::Color startColor;  // the material's own value of the property
    std::string shaderProperty;
    MaterialPropertyBlock props;
    Ref<MeshRenderer> rend;  // the object's own renderer unless the scene names another

    template <class V>
    void fields(V& v) {
        v("ShaderColorProperty", ShaderColorProperty);
        v("Color", Color);
        v("TimeMultiplier", TimeMultiplier);
        v("IsLoop", IsLoop);
        v("rend", rend);
    }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void ReadStartColor();
    bool ready_ = false;
};

}  // namespace nyx
