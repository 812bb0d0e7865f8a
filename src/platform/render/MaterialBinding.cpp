/*
 * Turns a renderer's material and its optional property block into what a draw needs: the program
 * variant to pick and the uniforms to set on it. MaterialAt and BlockOf find the two inputs,
 * SurfaceOf derives the variant from them, and BindMaterial then sets the values. SurfaceOf and
 * BindMaterial must be given the same pair, or the program will not fit its uniforms.
 */
#include "platform/render/MaterialBinding.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/render/GlProgram.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderDevice.h"

namespace nyx {

const Material& DefaultMaterial() {
    static Material m;
    return m;
}

const Material* MaterialAt(const MeshRenderer& r, int i) {
    if (r.materials.empty()) return &DefaultMaterial();
    // Null means there is nothing to draw with here, unlike an empty list or an empty slot, which
    // fall back to the default. With two materials, sub-mesh 2 gets null.
    if (i >= static_cast<int>(r.materials.size())) return nullptr;
    const Material* m = r.materials[static_cast<size_t>(i)].get();
    return m ? m : &DefaultMaterial();
}

bool Drawable(const MeshRenderer& r) {
    if (!r.isActiveAndEnabled() || !r.mesh) return false;
    const Mesh& m = *r.mesh.ptr;
    return !m.positions.empty() && !m.indices.empty();
}

namespace {
struct BlockIds {
    int color = PropertyToID("_Color");
    int tint = PropertyToID("_TintColor");
    int cutout = PropertyToID("_Cutout");
};
// Built on first use, so the names are looked up once and not at each draw.
const BlockIds& Ids() {
    static const BlockIds ids;
    return ids;
}
Color Times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
}  // namespace

const MaterialPropertyBlock* BlockOf(const MeshRenderer& r) {
    return r.HasPropertyBlock() ? &r.propertyBlock() : nullptr;
}

float CutoutOf(const MeshRenderer& r) {
    return r.HasPropertyBlock() ? std::clamp(r.propertyBlock().GetFloat(Ids().cutout, 0), 0.0f, 1.0f) : 0.0f;
}

LitVariant SurfaceOf(const Material* m, const MaterialPropertyBlock* block) {
    if (!m) m = &DefaultMaterial();
    LitVariant v;
    v.texture = static_cast<bool>(m->mainTexture);
    v.unlit = m->unlit;
    // Any value above 0 asks for the discarding variant; a missing "_Cutout" counts as 0.
    v.cutout = block && block->GetFloat(Ids().cutout, 0) > 0;
    return v;
}

void BindMaterial(RenderDevice& device, const Material* m, GlProgram* lit,
                  const MaterialPropertyBlock* block) {
    if (!m) m = &DefaultMaterial();
    if (m->doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    // Passes without the lit program still get the culling set above.
    if (!lit) return;
    GlProgram& p = *lit;
    Color color = m->color, emission = m->emission;
    float cutout = 0;
    if (block) {
        const BlockIds& id = Ids();
        // Replacement comes before the tint: "_Color" red 0.5 with a tint of 0.5 gives 0.25,
        // whatever the material's red was.
        color = block->GetColor(id.color, color);
        Color tint = block->GetColor(id.tint, {1, 1, 1, 1});
        color = Times(color, tint);
        emission = Times(emission, tint);
        cutout = std::clamp(block->GetFloat(id.cutout, 0), 0.0f, 1.0f);
    }
    p.Set("uColor", color);
    p.Set("uEmission", Vector3{emission.r, emission.g, emission.b});
    p.Set("uCutout", cutout);
    p.Set("uSmooth", std::clamp(m->smoothness, 0.0f, 1.0f));
    p.Set("uUVScale", m->textureScale);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, device.TextureId(m->mainTexture.get()));
}

}  // namespace nyx
