/*
 * Times a run and leaves the value itself to the subclass's Write. Awake settles the renderer and
 * property ID, OnEnable resets the clock and writes the start value, and Update writes the elapsed
 * fraction until the run ends.
 */
#include "effects/RuneringFX_ShaderPropertyRun.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace nyx {

void RuneringFX_ShaderPropertyRun::Awake() {
    if (!rend) rend = GetComponent<MeshRenderer>();
    shaderProperty = ShaderPropertyName(property());
    if (shaderProperty.empty())
        Log::Warning(std::string(typeName()) + " on \"" + gameObject()->name + "\": property " +
                     std::to_string(static_cast<int>(property())) + " is not one of the known ones");
    propertyID = PropertyToID(shaderProperty);
    ReadMaterial();
    ready_ = true;
}

void RuneringFX_ShaderPropertyRun::OnEnable() {
    startTime = Time::time();
    canUpdate = true;
    if (!ready_ || !rend) return;
    ReadMaterial();
    // Fetching the block first keeps the other properties already set in it.
    rend->GetPropertyBlock(props);
    Write(0);
    rend->SetPropertyBlock(props);
}

void RuneringFX_ShaderPropertyRun::Update() {
    if (!rend) return;
    rend->GetPropertyBlock(props);
    float t = Time::time() - startTime;
    float seconds = runSeconds();
    // The fraction is not clamped: 1.02 seconds into a run of 1 second passes 1.02.
    if (canUpdate) Write(seconds > 0 ? t / seconds : 1.0f);
    if (t >= seconds) {
        if (IsLoop)
            startTime = Time::time();
        else
            canUpdate = false;
    }
    rend->SetPropertyBlock(props);
}

}  // namespace nyx
