#pragma once
// A light whose intensity and colour follow a curve and a gradient over one run of
// `GraphTimeMultiplier` seconds, from each switching-on: once, holding the last values, or looping.
#include "platform/animation/AnimationCurve.h"
#include "platform/animation/Gradient.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Light.h"

namespace nyx {

class RuneringFX_Light : public Component {
    NYX_COMPONENT(RuneringFX_Light)
public:
    AnimationCurve LightCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);  // intensity over normalised time
    Gradient LightColor;                                                // colour over normalised time
    float GraphTimeMultiplier = 1;                                      // seconds of one run
    float GraphIntensityMultiplier = 1;
    bool IsLoop = false;
    bool canUpdate = false;
    float startTime = 0;
    Color startColor;  // the light's own colour
    Ref<Light> lightSource;

    template <class V>
    void fields(V& v) {
        v("LightCurve", LightCurve);
        v("LightColor", LightColor);
        v("GraphTimeMultiplier", GraphTimeMultiplier);
        v("GraphIntensityMultiplier", GraphIntensityMultiplier);
        v("IsLoop", IsLoop);
    }

    void SetStartColor(Color color) { startColor = color; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Apply(float u);
};

}  // namespace nyx
