#include "effects/RuneringFX_ShaderFloatCurve.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace nyx {

NYX_REGISTER_COMPONENT(RuneringFX_ShaderFloatCurve);

void RuneringFX_ShaderFloatCurve::Awake() {
    if (!rend) rend = GetComponent<MeshRenderer>();
    shaderProperty = ShaderPropertyName(ShaderFloatProperty);
    if (shaderProperty.empty())
        Log::Warning("RuneringFX_ShaderFloatCurve on \"" + gameObject()->name + "\": property " +
                     std::to_string(static_cast<int>(ShaderFloatProperty)) + " is not one of the known ones");
    propertyID = PropertyToID(shaderProperty);
    ready_ = true;
}

void RuneringFX_ShaderFloatCurve::OnEnable() {
    startTime = Time::time();
    canUpdate = true;
    if (!ready_ || !rend) return;
    rend->GetPropertyBlock(props);
    props.SetFloat(propertyID, FloatCurve.Evaluate(0) * GraphIntensityMultiplier);
    rend->SetPropertyBlock(props);
}

void RuneringFX_ShaderFloatCurve::Update() {
    if (!rend) return;
    rend->GetPropertyBlock(props);
    float t = Time::time() - startTime;
    if (canUpdate)
        props.SetFloat(propertyID,
                       FloatCurve.Evaluate(GraphTimeMultiplier > 0 ? t / GraphTimeMultiplier : 1.0f) *
                           GraphIntensityMultiplier);
    if (t >= GraphTimeMultiplier) {
        if (IsLoop)
            startTime = Time::time();
        else
            canUpdate = false;
    }
    rend->SetPropertyBlock(props);
}

}  // namespace nyx
