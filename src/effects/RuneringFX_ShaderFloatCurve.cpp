/*
 * Puts the scaled curve value into props, which the base class hands to the renderer.
 */
#include "effects/RuneringFX_ShaderFloatCurve.h"

namespace nyx {

NYX_REGISTER_COMPONENT(RuneringFX_ShaderFloatCurve);

void RuneringFX_ShaderFloatCurve::Write(float t) {
    props.SetFloat(propertyID, FloatCurve.Evaluate(t) * GraphIntensityMultiplier);
}

}  // namespace nyx
