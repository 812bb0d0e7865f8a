/*
 * Draws the camera's picture through a material built from the scene's shader, and switches itself
 * off at the start when that shader is missing or unsupported.
 */
#include "frontend/Brightness.h"

#include "platform/render/RenderTexture.h"

namespace nyx {

NYX_REGISTER_COMPONENT(Brightness);

void Brightness::Start() {
    // Every device this renderer runs on draws image effects; the shader decides.
    if (!shaderDerp || !shaderDerp->isSupported()) SetEnabled(false);
}

Material* Brightness::material() {
    if (!m_Material && shaderDerp) {
        m_Material = std::make_shared<Material>(shaderDerp.ptr);
        m_Material->name = "Brightness (hidden, not saved)";
    }
    return m_Material.get();
}

void Brightness::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
    Material* m = material();
    // Without a shader there is no material, and `destination` is left unwritten.
    if (!m) return;
    m->SetFloat("_Brightness", brightness);
    Graphics::Blit(source, &destination, m, 0);
}

}  // namespace nyx
