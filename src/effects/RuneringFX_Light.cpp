/*
 * Awake and OnEnable both put the run back to its beginning; Update advances it and, once the time
 * is up, restarts or stops it.
 */
#include "effects/RuneringFX_Light.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace nyx {

NYX_REGISTER_COMPONENT(RuneringFX_Light);

void RuneringFX_Light::Awake() {
    lightSource = GetComponent<Light>();
    if (lightSource) startColor = lightSource->color;
    Apply(0);
    startTime = Time::time();
    canUpdate = true;
}

void RuneringFX_Light::OnEnable() {
    startTime = Time::time();
    canUpdate = true;
    if (lightSource) Apply(0);
}

void RuneringFX_Light::Apply(float u) {
    if (!lightSource) return;
    lightSource->intensity = LightCurve.Evaluate(u) * GraphIntensityMultiplier;
    Color g = LightColor.Evaluate(u);
    // Multiplies from the stored startColor, not the light's present colour, so the tint does not
    // compound frame after frame.
    lightSource->color = {startColor.r * g.r, startColor.g * g.g, startColor.b * g.b, startColor.a * g.a};
}

void RuneringFX_Light::Update() {
    float t = Time::time() - startTime;
    // With a run of 2 seconds, half a second gives 0.25; a length of zero or less goes straight to
    // 1.
    if (canUpdate) Apply(GraphTimeMultiplier > 0 ? t / GraphTimeMultiplier : 1.0f);
    if (t >= GraphTimeMultiplier) {
        if (IsLoop)
            startTime = Time::time();
        else
            canUpdate = false;
    }
}

}  // namespace nyx
