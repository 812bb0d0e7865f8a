#include "platform/render/MaterialBinding.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/render/GlProgram.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderDevice.h"

namespace nyx {

const Material& DefaultMaterial() {
    static Material m;
    return m;
}

const Material* MaterialAt(const MeshRenderer& r, int i) {
    if (r.materials.empty()) return &DefaultMaterial();
    if (i >= static_cast<int>(r.materials.size())) return nullptr;
    const Material* m = r.materials[static_cast<size_t>(i)].get();
    return m ? m : &DefaultMaterial();
}

bool Drawable(const MeshRenderer& r) {
    if (!r.isActiveAndEnabled() || !r.mesh) return false;
    const Mesh& m = *r.mesh.ptr;
    return !m.positions.empty() && !m.indices.empty();
}

void BindMaterial(RenderDevice& device, const Material* m, GlProgram* lit) {
    if (!m) m = &DefaultMaterial();
    if (m->doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    if (!lit) return;
    GlProgram& p = *lit;
    p.Set("uColor", m->color);
    p.Set("uEmission", Vector3{m->emission.r, m->emission.g, m->emission.b});
    p.Set("uUnlit", m->unlit ? 1.0f : 0.0f);
    p.Set("uSmooth", std::clamp(m->smoothness, 0.0f, 1.0f));
    p.Set("uUVScale", m->textureScale);
    p.Set("uHasTex", m->mainTexture ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, device.TextureId(m->mainTexture.get()));
}

}  // namespace nyx
