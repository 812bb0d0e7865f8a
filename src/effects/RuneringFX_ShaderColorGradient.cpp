/*
 * Supplies the colour for a property run: ReadMaterial fetches the base colour and Write
 * multiplies it by the gradient.
 */
#include "effects/RuneringFX_ShaderColorGradient.h"

#include "platform/render/Material.h"

namespace nyx {

NYX_REGISTER_COMPONENT(RuneringFX_ShaderColorGradient);

namespace {
nyx::Color Times(nyx::Color a, nyx::Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
}  // namespace

void RuneringFX_ShaderColorGradient::ReadMaterial() {
    // Without a renderer or a material, startColor keeps its earlier value.
    if (Material* m = rend ? rend->sharedMaterial() : nullptr) startColor = m->GetColor(shaderProperty);
}

void RuneringFX_ShaderColorGradient::Write(float t) {
    props.SetColor(propertyID, Times(Color.Evaluate(t), startColor));
}

}  // namespace nyx
