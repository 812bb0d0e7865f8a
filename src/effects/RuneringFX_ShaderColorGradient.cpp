#include "effects/RuneringFX_ShaderColorGradient.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace nyx {

NYX_REGISTER_COMPONENT(RuneringFX_ShaderColorGradient);

namespace {
nyx::Color Times(nyx::Color a, nyx::Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
}  // namespace

void RuneringFX_ShaderColorGradient::ReadStartColor() {
    if (Material* m = rend ? rend->sharedMaterial() : nullptr) startColor = m->GetColor(shaderProperty);
}

void RuneringFX_ShaderColorGradient::Awake() {
    if (!rend) rend = GetComponent<MeshRenderer>();
    shaderProperty = ShaderPropertyName(ShaderColorProperty);
    if (shaderProperty.empty())
        Log::Warning("RuneringFX_ShaderColorGradient on \"" + gameObject()->name + "\": property " +
                     std::to_string(static_cast<int>(ShaderColorProperty)) + " is not one of the known ones");
    propertyID = PropertyToID(shaderProperty);
    ReadStartColor();
    ready_ = true;
}

void RuneringFX_ShaderColorGradient::OnEnable() {
    startTime = Time::time();
    canUpdate = true;
    if (!ready_ || !rend) return;
    ReadStartColor();
    rend->GetPropertyBlock(props);
    props.SetColor(propertyID, Times(startColor, Color.Evaluate(0)));
    rend->SetPropertyBlock(props);
}

void RuneringFX_ShaderColorGradient::Update() {
    if (!rend) return;
    rend->GetPropertyBlock(props);
    float t = Time::time() - startTime;
    if (canUpdate)
        props.SetColor(propertyID,
                       Times(Color.Evaluate(TimeMultiplier > 0 ? t / TimeMultiplier : 1.0f), startColor));
    if (t >= TimeMultiplier) {
        if (IsLoop)
            startTime = Time::time();
        else
            canUpdate = false;
    }
    rend->SetPropertyBlock(props);
}

}  // namespace nyx
